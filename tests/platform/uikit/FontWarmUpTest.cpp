// The fonts the main loop loads in its idle time, so that a screen's first frame finds them loaded.
#include "PlatformTest.h"

#include "FontWarmUp.h"
#include "UIFont.h"

namespace {

class FontWarmUpTest : public PlatformTest {};

TEST_F(FontWarmUpTest, ItLoadsTheSizesScreensSetTextIn)
{
    struct Case {
        UIFont font;
        bool loaded;
        const char* what;
    };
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
    FontWarmUp::restart();
    size_t left = FontWarmUp::remaining();
    ASSERT_GT(left, 0u);
    while (FontWarmUp::loadNext(2))
        EXPECT_EQ(FontWarmUp::remaining(), --left);
    EXPECT_EQ(FontWarmUp::remaining(), 0u);
    EXPECT_FALSE(FontWarmUp::loadNext(2)) << "nothing more to load";
}

} // namespace
