// The fonts the main loop loads in its idle time, so that a screen's first frame finds them loaded.
#include "PlatformTest.h"

#include "CairoBridge.h"
#include "FontWarmUp.h"
#include "UIFont.h"

#include <pango/pango.h>

#include <thread>
#include <vector>

namespace {

class FontWarmUpTest : public PlatformTest {};

TEST_F(FontWarmUpTest, ItLoadsTheSizesScreensSetTextIn)
{
    struct Case {
        UIFont font;
        bool loaded;
        const char* what;
    };
    // Several rows sit in pairs around a limit: 12.5 is covered in regular but not in bold, and so
    // is 80, while 14.5 is not covered even in regular.
    const Case cases[] = {
        {UIFont::systemFontOfSize(9), true, "the smallest a font is: small hints under a form's rows"},
        {UIFont::boldSystemFontOfSize(9), true, "the smallest bold"},
        {UIFont::systemFontOfSize(14), true, "body text"},
        {UIFont::boldSystemFontOfSize(20), true, "the largest bold"},
        {UIFont::systemFontOfSize(23), true, "a wallet's total"},
        {UIFont::systemFontOfSize(80), true, "a balance shown large"},
        {UIFont::systemFontOfSize(21), false, "above the text sizes"},
        {UIFont::systemFontOfSize(12.5), true, "a half point a bubble's fitted name shrinks to"},
        {UIFont::boldSystemFontOfSize(12.5), false, "fitted names are regular"},
        {UIFont::systemFontOfSize(14.5), false, "half points only below body text"},
        {UIFont::boldSystemFontOfSize(80), false, "figures are regular"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontWarmUp::loads(c.font), c.loaded) << c.what;
}

TEST_F(FontWarmUpTest, EachStepLoadsOneFontUntilNoneIsLeft)
{
    // The warm-up keeps its progress behind static calls, so it starts over here; otherwise fonts
    // loaded earlier could leave nothing to count.
    FontWarmUp::restart();
    size_t left = FontWarmUp::remaining();
    ASSERT_GT(left, 0u);
    // Each true from loadNext must lower the count by exactly one, so a step that loaded two fonts
    // or none fails here.
    while (FontWarmUp::loadNext(2))
        EXPECT_EQ(FontWarmUp::remaining(), --left);
    EXPECT_EQ(FontWarmUp::remaining(), 0u);
    EXPECT_FALSE(FontWarmUp::loadNext(2)) << "nothing more to load";
}

// Characters are drawn ahead on a worker while the main thread lays out text: both ask for the same
// fonts' descriptions at once.
TEST_F(FontWarmUpTest, ThreadsAskingForTheSameFontsAtOnceShareOneDescriptionOfEach)
{
    constexpr int kThreads = 4;
    constexpr int kSizes = 400;
    // 400 sizes from 200 to 299.75, all larger than those in the table above. Quarter points are
    // whole Pango units: 200.25 times 1024 is 205056, so the size reads back exactly.
    const auto size = [](int i) { return 200 + i * 0.25; };
    // Sized up front, so each thread writes only to its own row and the rows need no lock.
    std::vector<std::vector<const PangoFontDescription*>> made(kThreads,
                                                               std::vector<const PangoFontDescription*>(kSizes));
    std::vector<std::thread> threads;
    // t is captured by value because the loop changes it while earlier threads still run.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kSizes; ++i)
                made[t][i] = UIFontPangoDescription(UIFont::systemFontOfSize(size(i)));
        });
    for (auto& thread : threads)
        thread.join();
    for (int i = 0; i < kSizes; ++i) {
        // Asked once more after the joins. Comparing pointers, not sizes, shows that each thread
        // was given the same description object.
        const PangoFontDescription* one = UIFontPangoDescription(UIFont::systemFontOfSize(size(i)));
        EXPECT_DOUBLE_EQ(double(pango_font_description_get_size(one)) / PANGO_SCALE, size(i));
        for (int t = 0; t < kThreads; ++t)
            EXPECT_EQ(made[t][i], one) << "size " << size(i) << ", thread " << t;
    }
}

} // namespace
