/*
 * Checks text sizes mainly by comparing measurements with each other or with a font's
 * lineHeight(), so that the expectations do not hang on one installed face. The sizes come from a
 * label or from string drawing, for the same text under different widths, line limits and
 * attributes. The attributed string test measures nothing: it follows UTF-16 ranges through edits.
 * The last test goes below the labels to the Pango context that TextLayout measures with, which it
 * borrows, and compares the fonts loaded there.
 */
#include "PlatformTest.h"

#include "CairoBridge.h"
#include "NSAttributedString.h"
#include "TextLayout.h"
#include "UIFont.h"
#include "UILabel.h"

#include <pango/pangocairo.h>

#include <cmath>

namespace {

class TextMeasureTest : public PlatformTest {};

TEST_F(TextMeasureTest, LabelSizeGrowsWithTextAndWithNumberOfLines)
{
    auto label = UILabel::create(CGRectMake(0, 0, 100, 20));
    label->setFont(UIFont::systemFontOfSize(14));
    // The offered box has room to spare, so the zero size comes from the missing text.
    EXPECT_EQ(label->sizeThatFits({100, 1000}), CGSizeZero) << "no text, no size";

    label->setText("旅行");
    // Zero offers no limit here: the width still comes out as the text's own, over 20.
    const CGSize shortText = label->sizeThatFits({0, 0});
    label->setText("旅行保险让出行更安心");
    const CGSize longText = label->sizeThatFits({0, 0});
    EXPECT_GT(shortText.width, 20);
    // Ten characters against two give about five times the width; asking for three leaves room for
    // the face.
    EXPECT_GT(longText.width, shortText.width * 3);
    EXPECT_DOUBLE_EQ(longText.height, shortText.height) << "one line either way";
    EXPECT_NEAR(shortText.height, std::ceil(UIFont::systemFontOfSize(14).lineHeight()), 1);

    // Wrapped into a narrow width: one line while numberOfLines is 1, more when allowed.
    const CGSize oneLine = label->sizeThatFits({60, 1000});
    // Zero lifts the limit on lines. Ten characters of about 14 points fill some 140 points, so a
    // width of 60 holds four to a line and the text needs three lines.
    label->setNumberOfLines(0);
    const CGSize anyLines = label->sizeThatFits({60, 1000});
    label->setNumberOfLines(2);
    const CGSize twoLines = label->sizeThatFits({60, 1000});
    EXPECT_DOUBLE_EQ(oneLine.height, shortText.height);
    // One point a line is allowed for rounding: with a line of 17 the height must reach 3 * 16 =
    // 48.
    EXPECT_GE(anyLines.height, 3 * (shortText.height - 1));
    EXPECT_LE(anyLines.width, 60);
    EXPECT_NEAR(twoLines.height, 2 * shortText.height, 2);

    // Fitting has to be stable: measured again within the bounds it has just received, the label
    // must neither wrap anew nor shrink.
    label->sizeToFit();
    EXPECT_EQ(label->frame().size, label->sizeThatFits(label->bounds().size));
}

TEST_F(TextMeasureTest, BoundingRectsFollowFontsLineSpacingAndLimits)
{
    NSAttributes small;
    small.font = UIFont::systemFontOfSize(12);
    NSAttributes large;
    large.font = UIFont::systemFontOfSize(24);
    const std::string text = "Travonix travel insurance for every journey in China";
    // Some fifty characters, about half as wide as they are high, take roughly 600 points at size
    // 24, so a width of 1000 keeps both texts on one line and the ratios compare fonts, not
    // wrapping.
    const CGRect a =
        NSStringDrawing::boundingRectWithSize(text, {1000, 1000}, NSStringDrawingUsesLineFragmentOrigin, small);
    const CGRect b =
        NSStringDrawing::boundingRectWithSize(text, {1000, 1000}, NSStringDrawingUsesLineFragmentOrigin, large);
    EXPECT_GT(b.size.width, a.size.width * 1.8);
    EXPECT_GT(b.size.height, a.size.height * 1.8);

    const CGRect wrapped =
        NSStringDrawing::boundingRectWithSize(text, {100, 1000}, NSStringDrawingUsesLineFragmentOrigin, small);
    // A copy keeps the font, so the paragraph style is the one difference between the two wrapped
    // heights.
    NSAttributes spaced = small;
    NSParagraphStyle style;
    style.lineSpacing = 10;
    spaced.paragraphStyle = style;
    const CGRect wrappedSpaced =
        NSStringDrawing::boundingRectWithSize(text, {100, 1000}, NSStringDrawingUsesLineFragmentOrigin, spaced);
    // One line in the same font divides the wrapped height into a count of lines; rounding drops
    // small differences.
    const double lines = std::round(wrapped.size.height / a.size.height);
    EXPECT_GE(lines, 3);
    // Spacing goes between lines and not after the last: four lines have three gaps, 30 points
    // more.
    EXPECT_NEAR(wrappedSpaced.size.height - wrapped.size.height, 10 * (lines - 1), 1);

    const CGRect limited =
        NSStringDrawing::boundingRectWithSize(text, {100, 40}, NSStringDrawingUsesLineFragmentOrigin, small);
    EXPECT_LE(limited.size.height, 40);
    EXPECT_GT(limited.size.height, 0);
}

TEST_F(TextMeasureTest, AttributedRunsKeepTheirUTF16Ranges)
{
    NSAttributedString price("合计:¥128.00");
    NSAttributes red;
    red.foregroundColor = UIColor::rgb(254, 111, 95);
    // Given no range, the attributes cover the whole string; the dark colour then replaces the red
    // one in its own range.
    price.addAttributes(red);
    NSAttributes dark;
    dark.foregroundColor = UIColor::rgb(63, 63, 63);
    const NSRange label = price.rangeOfString("合计:");
    // Ranges count UTF-16 units, not bytes: the two Chinese characters alone take six bytes in
    // UTF-8 but two units here.
    EXPECT_EQ(label, NSMakeRange(0, 3));
    price.addAttributes(dark, label);
    ASSERT_EQ(price.runs().size(), 2u);
    // Indexes 1 and 3 lie on either side of the split: the first run is units 0 to 2, the second
    // starts at the currency sign.
    EXPECT_EQ(price.attributesAtIndex(1).foregroundColor, UIColor::rgb(63, 63, 63));
    EXPECT_EQ(price.attributesAtIndex(3).foregroundColor, UIColor::rgb(254, 111, 95));

    // The new text is three units long too, and takes the colour of the text it replaces.
    price.replaceCharactersInRange(NSMakeRange(0, 3), "总价：");
    EXPECT_EQ(price.string(), "总价：¥128.00");
    EXPECT_EQ(price.attributesAtIndex(0).foregroundColor, UIColor::rgb(63, 63, 63));
    NSAttributedString emoji("😀a");
    // The emoji is a surrogate pair of two units, so the letter after it is at index 2.
    EXPECT_EQ(emoji.length(), 3u);
    EXPECT_EQ(emoji.attributedSubstringFromRange(NSMakeRange(2, 1)).string(), "a");
}

TEST_F(TextMeasureTest, ALabelShowsTheLinesItsHeightHolds)
{
    auto label = UILabel::create();
    label->setFont(UIFont::systemFontOfSize(12));
    label->setNumberOfLines(2);
    label->setText("意外身故、医疗费用、紧急救援与行李延误保障，适合商务与休闲出行的旅客");
    const double line = UIFont::systemFontOfSize(12).lineHeight();
    struct Case {
        double height;
        long lines;
    };
    // The text needs more than two lines at this width, so numberOfLines caps the tallest box at
    // 2. A box slightly short of two lines still shows both, one of 1.5 lines drops the second,
    // and even half a line keeps the first.
    for (const Case c :
         {Case{line * 3, 2}, Case{line * 2, 2}, Case{line * 1.95, 2}, Case{line * 1.5, 1}, Case{line * 0.5, 1}}) {
        label->setFrame(CGRectMake(0, 0, 100, c.height));
        EXPECT_EQ(label->visibleLineCount(), c.lines) << "box of " << c.height / line << " lines";
    }
}

TEST_F(TextMeasureTest, ACarriageReturnStartsALineAndSmallerLinesUnderLargerOnesShow)
{
    // A large first line over a small second one, as two lines of a bar's title.
    NSAttributedString title("北京-上海\r共12条");
    NSAttributes large;
    large.font = UIFont::systemFontOfSize(18);
    // Five units cover the text before the carriage return; what follows has no font of its own
    // and is set in the label's.
    title.addAttributes(large, {0, 5});
    auto label = UILabel::create();
    label->setFont(UIFont::systemFontOfSize(12));
    label->setNumberOfLines(0);
    label->setAttributedText(title);
    const double both = UIFont::systemFontOfSize(18).lineHeight() + UIFont::systemFontOfSize(12).lineHeight();
    struct Case {
        double height;
        long lines;
    };
    // Lines have to be added up at their own heights. If they were 21 and 14 points, the box of 35
    // would hold both, though it is less than two lines of the larger font.
    for (const Case c :
         {Case{both + 10, 2}, Case{std::ceil(both), 2}, Case{UIFont::systemFontOfSize(18).lineHeight(), 1}}) {
        label->setFrame(CGRectMake(0, 0, 150, c.height));
        EXPECT_EQ(label->visibleLineCount(), c.lines) << "box of " << c.height;
    }
}

// Each font Pango matches costs a fontconfig sort of the installed faces, milliseconds in threads the
// main thread waits for. A font is matched once: the fonts a line's height is measured in are the
// fonts its text is set in, and a context Pango makes of the same map to measure a font's metrics matches
// at the same resolution (a font's size in points, for the pixels it has, tells the resolution).
TEST_F(TextMeasureTest, AFontIsMatchedOnceForItsTextItsLinesAndItsMetrics)
{
    PangoContext* measuring = TextLayout::measuringContext();
    // Pango hands out a new description that the caller frees. Its size is in units of 1/1024
    // point, so 13.5 points read as 13824.
    const auto points = [](PangoFont* font) {
        PangoFontDescription* described = pango_font_describe(font);
        const int size = pango_font_description_get_size(described);
        pango_font_description_free(described);
        return size;
    };
    for (const UIFont& font : {UIFont::systemFontOfSize(13.5), UIFont::boldSystemFontOfSize(11)}) {
        const PangoFontDescription* description = UIFontPangoDescription(font);
        PangoLayout* layout = pango_layout_new(measuring);
        pango_layout_set_font_description(layout, description);
        pango_layout_set_text(layout, "保障 Travonix 2026", -1);
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        // The run and its font belong to the layout, so the layout has to outlive the comparisons
        // below.
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        ASSERT_NE(run, nullptr);
        PangoFont* textFont = run->item->analysis.font;

        // A line's height is measured in the fonts Pango loads for the context's language (no language
        // given); text is set in the fonts of its own.
        PangoFontset* lineFonts = pango_context_load_fontset(measuring, description, nullptr);
        PangoFontset* textFonts = pango_context_load_fontset(measuring, description, run->item->analysis.language);
        // The pointers are compared, not the contents: equal pointers mean that the second request
        // found the first one's set.
        EXPECT_EQ(lineFonts, textFonts) << "one set of fonts for a line and its text";

        // As Pango makes one to measure a font's metrics for a language.
        PangoContext* metricsContext = pango_font_map_create_context(pango_context_get_font_map(measuring));
        pango_context_set_language(metricsContext, run->item->analysis.language);
        PangoFont* metricsFont = pango_context_load_font(metricsContext, description);
        EXPECT_EQ(points(metricsFont), points(textFont)) << "matched at the text's resolution";

        // The loaded fonts, the font sets and the new context each came with a reference to give
        // back; the measuring context did not.
        g_object_unref(metricsFont);
        g_object_unref(metricsContext);
        g_object_unref(textFonts);
        g_object_unref(lineFonts);
        pango_layout_iter_free(iter);
        g_object_unref(layout);
    }
}

} // namespace
