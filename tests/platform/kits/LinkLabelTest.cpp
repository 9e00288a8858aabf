/*
 * Tests a label whose text contains links, either added by range or detected as web addresses.
 * Taps enter through the window at points worked out from the measured text. A tap on a link goes
 * to the delegate with its address, and one on plain text passes through to the row underneath, so
 * the two recorders together show where each touch ended. The fixture builds the chain of window,
 * row and label, with the label filling the row.
 */
#include "ScreenTest.h"

#include "LinkLabel.h"
#include "TextLayout.h"
#include "UIWindow.h"
#include "UTF16.h"

#include <string>
#include <vector>

namespace {

class DeclarationRow : public LinkLabelDelegate {
public:
    std::vector<std::string> tapped;
    void didSelectLinkWithURL(LinkLabel*, const std::string& url) override { tapped.push_back(url); }
};

// Counts taps that pass the label by (the row under it).
class Row : public UIView {
public:
    using UIView::UIView;
    // Counts without calling the base class, so the touch ends at this view.
    void touchesEnded(const UITouchSet&, UIEvent*) override { ++taps; }
    int taps = 0;
};

class LinkLabelTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        row = std::make_shared<Row>(CGRectMake(0, 100, 375, 38));
        window->addSubview(row);
        label = LinkLabel::create(CGRectMake(0, 0, 375, 38));
        label->setFont(UIFont::systemFontOfSize(12));
        // Zero means that the number of lines is not limited.
        label->setNumberOfLines(0);
        label->setDelegate(delegate);
        row->addSubview(label);
    }
    // The window point over the middle of a stretch of the label's (one-line) text.
    CGPoint pointOver(const std::string& fragment)
    {
        // The fragment has to occur in the text, and its first occurrence is used. The width of
        // the text before it plus half its own width gives the horizontal middle. This holds only
        // while the text fits on one line and starts at the left edge.
        const std::string& text = label->text();
        const size_t at = text.find(fragment);
        TextLayout::Options options;
        // Measuring has to use the label's own font, or the point would drift away from the drawn
        // text.
        options.font = label->font();
        const double before = TextLayout::measure(NSAttributedString(text.substr(0, at)), options).width;
        const double width = TextLayout::measure(NSAttributedString(fragment), options).width;
        // The row starts at 100 and is 38 high, so its middle lies at 119 in the window.
        return {before + width / 2, 100 + 19};
    }
    std::shared_ptr<Row> row;
    std::shared_ptr<LinkLabel> label;
    std::shared_ptr<DeclarationRow> delegate = std::make_shared<DeclarationRow>();
};

TEST_F(LinkLabelTest, ATapOnALinkTellsTheDelegateItsAddress)
{
    const std::string sentence = "我已阅读并同意<投保声明>,<投保须知>,<产品条款>,<客户告知书>";
    label->setDetectsLinks(true);
    NSAttributes style;
    style.foregroundColor = UIColor::rgb(214, 59, 58);
    style.underlineStyle = NSUnderlineStyleNone;
    label->setLinkAttributes(style);
    label->setText(sentence);
    const std::vector<std::pair<std::string, std::string>> links = {{"<投保声明>", "http://1"},
                                                                    {"<投保须知>", "http://2"},
                                                                    {"<产品条款>", "http://3"},
                                                                    {"<客户告知书>", "http://4"}};
    // Ranges come from the attributed string because std::string counts bytes, and each of these
    // Chinese characters takes three bytes in UTF-8.
    NSAttributedString shown(sentence);
    for (const auto& [text, url] : links)
        label->addLinkToURL(url, shown.rangeOfString(text));
    // Detection is on as well, but the sentence holds no web address, so only the four added links
    // are there.
    ASSERT_EQ(label->links().size(), 4u);

    tapAt(pointOver("<产品条款>"));
    EXPECT_EQ(delegate->tapped, std::vector<std::string>{"http://3"});
    tapAt(pointOver("阅读"));
    EXPECT_EQ(delegate->tapped.size(), 1u) << "the plain part of the sentence is no link";
    EXPECT_EQ(row->taps, 1) << "and its tap travels on";

    // The label tests points in its own coordinates, so the window point is converted first.
    EXPECT_TRUE(label->containsLinkAtPoint(label->convertPointFromView(pointOver("<客户告知书>"), window.get())));
    EXPECT_FALSE(label->containsLinkAtPoint(label->convertPointFromView(pointOver("同意"), window.get())));

    // The links are drawn in the link style; the rest keeps the label's colour.
    const NSAttributedString drawn = label->attributedText();
    // One position past the start lies safely inside the link's run, just after the opening
    // bracket.
    const NSAttributes linkRun = drawn.attributesAtIndex(shown.rangeOfString("<投保须知>").location + 1);
    EXPECT_EQ(linkRun.foregroundColor, UIColor::rgb(214, 59, 58));
    EXPECT_EQ(linkRun.link, "http://2");
    // The first character belongs to no link, so its run carries no colour of its own.
    EXPECT_FALSE(drawn.attributesAtIndex(0).foregroundColor.has_value());

    // A finger that slides off the link before lifting opens nothing.
    drag(pointOver("<投保声明>"), {pointOver("<投保声明>").x, 300}, 0.2, 4);
    // The finger was lifted at 300, far below the row, which ends at 138. The one entry is still
    // the earlier tap.
    EXPECT_EQ(delegate->tapped.size(), 1u);
}

TEST_F(LinkLabelTest, WebAddressesInTheTextBecomeLinksWhenDetectionIsOn)
{
    label->setText("详情请访问 www.travonix.cn/help 或致电");
    EXPECT_TRUE(label->links().empty());
    // Turning detection on scans the text that is already there; it need not be set again.
    label->setDetectsLinks(true);
    ASSERT_EQ(label->links().size(), 1u);
    // The address gains a scheme that the text lacks, while the range below still covers only the
    // characters shown.
    EXPECT_EQ(label->links()[0].url, "http://www.travonix.cn/help");
    EXPECT_EQ(label->links()[0].range, NSAttributedString(label->text()).rangeOfString("www.travonix.cn/help"));
    tapAt(pointOver("travonix"));
    EXPECT_EQ(delegate->tapped, std::vector<std::string>{"http://www.travonix.cn/help"});
}

} // namespace
