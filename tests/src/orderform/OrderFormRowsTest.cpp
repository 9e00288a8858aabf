/*
 * Exercises single rows, bars and sheets of the order form, each added straight to a bare
 * controller's view with no form around it. A test creates its view, puts it on screen and, where
 * layout matters, settles before measuring or tapping. It then types, taps or calls setters and
 * checks what the view shows or reports. The copies list and the declaration report through
 * delegates, and one recorder type serves both, so a test can tell a wrong callback from a missing
 * one.
 */
#include "ScreenTest.h"

#include "CGContext.h"
#include "LinkLabel.h"
#include "UIImage.h"
#include "UITableView.h"
#include "orderform/DeclareView.h"
#include "orderform/GuaranteeOrderView.h"
#include "orderform/GuaranteeView.h"
#include "orderform/OrderNumView.h"
#include "ui/CommonSheetTableViewCell.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

#include <optional>

namespace {

class OrderFormRowsTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        screen = UIViewController::create();
        show(screen);
    }
    std::shared_ptr<UIViewController> screen;
};

// Calls are kept in order and never cleared, so an empty vector means no callback came and its
// size tells how many did.
struct Recorder : OrderNumViewDelegate, DeclareViewDelegate {
    std::vector<long> rows;
    std::vector<std::string> documents;
    void reloadselectedResult(long row) override { rows.push_back(row); }
    void showDeclareView(const std::string& number) override { documents.push_back(number); }
};

TEST_F(OrderFormRowsTest, TypedTextIsCutToTheRowsLimitWhileTextSetInCodeIsKept)
{
    auto row = GuaranteeView::create(CGRectMake(0, 0, 375, 50), "推荐码", "", false, false);
    row->setCharacterLimit(20);
    auto other = GuaranteeView::create(CGRectMake(0, 60, 375, 50), "旅游线路", "", false, false);
    screen->view()->addSubview(row);
    screen->view()->addSubview(other);
    settle();
    EXPECT_EQ(row->contentText(), std::nullopt);
    auto field = findIn<UITextField>(row);
    ASSERT_TRUE(field);
    // The limit counts characters, not bytes: 21 are typed at three UTF-8 bytes each, and the
    // first 20, which is 60 bytes, must remain.
    ASSERT_TRUE(tapAndType(field, "一二三四五六七八九十一二三四五六七八九十多"));
    EXPECT_EQ(field->text(), "一二三四五六七八九十一二三四五六七八九十");
    row->setContentFieldText(std::string(30, 'a'));
    EXPECT_EQ(row->contentText(), std::string(30, 'a'));
    // A row without a limit keeps nothing typed into it; typing elsewhere never cuts this row.
    ASSERT_TRUE(tapAndType(findIn<UITextField>(other), "abc"));
    EXPECT_EQ(other->contentText(), std::nullopt);
    EXPECT_EQ(row->contentText(), std::string(30, 'a'));
}

TEST_F(OrderFormRowsTest, BarShowsTheTotalWithOnlyItsCaptionDark)
{
    auto bar = GuaranteeOrderView::create(CGRectMake(0, 553, 375, 50));
    screen->view()->addSubview(bar);
    EXPECT_TRUE(label("合计: ¥ 0"));
    bar->totalPrice("123.45");
    EXPECT_EQ(bar->totalprice(), "123.45");
    auto price = label("合计: ¥ 123.45");
    ASSERT_TRUE(price);
    ASSERT_TRUE(price->hasAttributedText());
    const auto text = price->attributedText();
    EXPECT_EQ(text.string(), "合计: ¥ 123.45");
    // Two samples pin the colouring: index 0 lies in the caption, and length() - 1 is the amount's
    // last digit.
    EXPECT_EQ(text.attributesAtIndex(0).foregroundColor, Palette::textMain());
    EXPECT_EQ(text.attributesAtIndex(text.length() - 1).foregroundColor, Palette::priceRed());
    bool modified = false;
    bar->modifyGuaranteeWithTarger([&](UIControl*) { modified = true; });
    EXPECT_FALSE(button("立即支付"));
    ASSERT_TRUE(tap("确定修改"));
    EXPECT_TRUE(modified);
}

TEST_F(OrderFormRowsTest, CopiesListOffersOneRowPerCopyAndClosesOnAChoiceOrOnTheDimmedPart)
{
    auto recorder = std::make_shared<Recorder>();
    auto list = OrderNumView::create(UIScreen::mainScreen().bounds(), 3);
    list->setDelegate(recorder);
    screen->view()->addSubview(list);
    settle();
    ASSERT_EQ(findAll<CommonSheetTableViewCell>().size(), 3u);
    const auto cells = onScreen<CommonSheetTableViewCell>();
    EXPECT_EQ(containerShowing<CommonSheetTableViewCell>("3份"), cells[2]);
    auto table = findIn<UITableView>(list);
    const double r = DesignSpace::x(40);
    // The sheet is five rows high even for three copies, which leaves two empty rows whose lines
    // are checked too.
    EXPECT_EQ(table->frame().size.height, 5 * r);
    // As drawn: a line under each of the three rows, the last one included, and under each of the
    // two empty rows below them; between the lines the sheet is white.
    UIGraphicsBeginImageContextWithOptions(table->bounds().size, true, 1.0);
    // The context has scale 1.0, so one pixel is one point and table coordinates can be passed to
    // pixelAt unchanged.
    table->drawViewHierarchyInRect(table->bounds(), true);
    auto drawn = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    ASSERT_TRUE(drawn);
    // Looks at the two pixels just above bottom, near the left edge; whatever is not opaque white
    // counts as a line. A bottom of 42.7 truncates to 42, so y 40 and 41 are read.
    const auto lineAt = [&](double bottom) {
        for (int y = static_cast<int>(bottom) - 2; y < static_cast<int>(bottom); ++y)
            if (drawn->pixelAt(4, y) != 0xFFFFFFFFu)
                return true;
        return false;
    };
    // With r at 40, row 3 must have a line at y 118 or 119 and be white at 98 and 99, its middle.
    for (int row = 1; row <= 5; ++row) {
        EXPECT_TRUE(lineAt(row * r)) << "under row " << row;
        EXPECT_FALSE(lineAt(row * r - r / 2)) << "inside row " << row;
    }
    ASSERT_TRUE(tap(cells[1]));
    // The delegate gets the zero-based row, one less than the copies shown: the cell for two
    // copies reports 1. Comparing the whole vector also proves a single call.
    EXPECT_EQ(recorder->rows, std::vector<long>{1});
    EXPECT_EQ(list->superview(), nullptr);

    auto empty = OrderNumView::create(UIScreen::mainScreen().bounds(), 0);
    empty->setDelegate(recorder);
    screen->view()->addSubview(empty);
    settle();
    EXPECT_TRUE(findAll<CommonSheetTableViewCell>().empty());
    tapAt(CGPointMake(100, 100));
    EXPECT_EQ(empty->superview(), nullptr);
    // The recorder is shared with the first list, so the one entry is that list's; dismissing the
    // sheet added none.
    EXPECT_EQ(recorder->rows.size(), 1u);
}

TEST_F(OrderFormRowsTest, DeclarationLinksNameTheirDocumentAndTheBoxToggles)
{
    auto recorder = std::make_shared<Recorder>();
    auto row = DeclareView::create(CGRectMake(0, 100, 375, 38));
    row->setDelegate(recorder);
    screen->view()->addSubview(row);
    settle();
    auto label = findIn<LinkLabel>(row);
    ASSERT_TRUE(label);
    std::vector<std::string> tapped;
    for (const auto& link : label->links())
        tapped.push_back(link.url);
    EXPECT_EQ(tapped, (std::vector<std::string>{"http://1", "http://2", "http://3", "http://4"}));
    // Taps on the label's points: a link hands over its number, plain text nothing.
    std::optional<CGPoint> clause;
    std::optional<CGPoint> plain;
    // Where a link lies depends on the text layout, so a grid of points two apart is probed until
    // one hit of each kind is found.
    for (double x = 1; x < label->bounds().size.width && (!clause || !plain); x += 2)
        for (double y = 1; y < label->bounds().size.height; y += 2) {
            auto link = label->linkAtPoint(CGPointMake(x, y));
            if (link && link->url == "http://3" && !clause)
                clause = CGPointMake(x, y);
            if (!link && x < 20 && !plain)
                plain = CGPointMake(x, y);
        }
    ASSERT_TRUE(clause && plain);
    // Link points are in the label's own coordinates, while tapAt takes window points.
    const CGRect inWindow = label->convertRectToView(label->bounds(), window.get());
    tapAt(CGPointMake(inWindow.origin.x + plain->x, inWindow.origin.y + plain->y));
    EXPECT_TRUE(recorder->documents.empty());
    tapAt(CGPointMake(inWindow.origin.x + clause->x, inWindow.origin.y + clause->y));
    EXPECT_EQ(recorder->documents, std::vector<std::string>{"3"});

    // The box shows its picture for each state.
    EXPECT_FALSE(imageButton("guarantee_order_selected"));
    // On its own the view starts unticked. Buttons are looked up by picture, so after each toggle
    // the other name has to be used.
    ASSERT_TRUE(tap(imageButton("guarantee_order_select")));
    EXPECT_TRUE(imageButton("guarantee_order_selected"));
    ASSERT_TRUE(tap(imageButton("guarantee_order_selected")));
    EXPECT_FALSE(imageButton("guarantee_order_selected"));
}

} // namespace
