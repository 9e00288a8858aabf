#include "PlatformTest.h"

#include "CairoBridge.h"
#include "Renderer.h"
#include "TextLayout.h"
#include "TextWarmUp.h"
#include "UIFont.h"
#include "UILabel.h"

#include <pango/pangocairo.h>

#include <future>

namespace {

class TextWarmUpTest : public PlatformTest {
protected:
    void TearDown() override
    {
        TextWarmUp::setBeforePiece(nullptr);
        TextWarmUp::waitUntilIdle();
        PlatformTest::TearDown();
    }

    // Whether the two pictures have the same pixels, some of them inked.
    static bool samePixels(const UIImage& a, const UIImage& b)
    {
        if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
            return false;
        bool inked = false;
        for (int y = 0; y < a.pixelHeight(); ++y)
            for (int x = 0; x < a.pixelWidth(); ++x) {
                if (a.pixelAt(x, y) != b.pixelAt(x, y))
                    return false;
                inked = inked || (a.pixelAt(x, y) & 0xFF) != 0;
            }
        return inked;
    }

    // References held on the scaled font that the main thread measures `font` with.
    static unsigned measuringFontReferences(const UIFont& font)
    {
        PangoFont* loaded = pango_context_load_font(TextLayout::measuringContext(), UIFontPangoDescription(font));
        const unsigned references =
            cairo_scaled_font_get_reference_count(pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(loaded)));
        g_object_unref(loaded);
        return references;
    }
};

// The worker held inside a label's text stops nothing on the main thread: the label is measured
// and drawn with the same result as without the worker.
TEST_F(TextWarmUpTest, MainThreadMeasuresAndDrawsWhileTheWorkerIsHeld)
{
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    bool first = true;
    TextWarmUp::setBeforePiece([&, released] {
        if (!std::exchange(first, false))
            return;
        entered.set_value();
        released.wait();
    });
    const UIFont font = UIFont::boldSystemFontOfSize(21.5);
    auto label = UILabel::create(CGRectMake(0, 0, 300, 40));
    label->setFont(font);
    label->setText("保障订单 Travonix 2026");
    entered.get_future().wait();

    const CGSize held = label->sizeThatFits({300, 40});
    auto heldPicture = UIRenderer::renderToImage(*label);
    release.set_value();
    TextWarmUp::waitUntilIdle();

    auto fresh = UILabel::create(CGRectMake(0, 0, 300, 40));
    fresh->setFont(font);
    fresh->setText("保障订单 Travonix 2026");
    EXPECT_GT(held.width, 100);
    EXPECT_EQ(fresh->sizeThatFits({300, 40}), held);
    ASSERT_TRUE(heldPicture);
    EXPECT_TRUE(samePixels(*heldPicture, *UIRenderer::renderToImage(*fresh)));
}

// The worker's fonts are the very fonts the main thread measures with, so the glyphs it loads are
// the ones the main thread finds; each character is warmed once in a font at a scale.
TEST_F(TextWarmUpTest, WarmsTheFontsTheMainThreadMeasuresWithOncePerCharacter)
{
    const UIFont font = UIFont::systemFontOfSize(22.5);
    const unsigned before = measuringFontReferences(font);
    const size_t warmed = TextWarmUp::warmedCount();

    auto label = UILabel::create(CGRectMake(0, 0, 300, 40));
    label->setFont(font);
    label->setText("行程 行程 AB");
    TextWarmUp::waitUntilIdle();
    EXPECT_EQ(TextWarmUp::warmedCount(), warmed + 4) << "行, 程, A and B";
    EXPECT_GT(measuringFontReferences(font), before) << "the worker's font shares the main thread's";

    label->setText("程行 BA");
    TextWarmUp::waitUntilIdle();
    EXPECT_EQ(TextWarmUp::warmedCount(), warmed + 4) << "nothing new";
    label->setFont(font.fontWithSize(23.5));
    TextWarmUp::waitUntilIdle();
    EXPECT_EQ(TextWarmUp::warmedCount(), warmed + 8) << "the same characters in another size";
}

} // namespace
