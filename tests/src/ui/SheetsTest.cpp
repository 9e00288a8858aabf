/*
 * Drives two lists that rise from the bottom of the screen: CommonSheetView, which answers through
 * a delegate, and PersonInfoShadeView, which answers through a callback. The fixture first shows
 * an empty controller, then each test puts a list over it, taps a row by its text or a bare point
 * by its coordinates, and checks what was answered and that the list is gone. The clock moves only
 * by settle and advance as far as the tests ask for it, which lets the delay before the callback
 * be measured.
 */
#include "ScreenTest.h"
#include "ViewRelations.h"

#include "UITableView.h"
#include "ui/CommonSheetTableViewCell.h"
#include "ui/CommonSheetView.h"
#include "ui/PersonInfoShadeTableViewCell.h"
#include "ui/PersonInfoShadeView.h"

#include <optional>
#include <vector>

namespace {

// Keeps each answer in order, so a test can tell one answer from none and from a repeated one.
struct SheetAnswers : CommonSheetViewDelegate {
    void commonSheetView(CommonSheetView*, long selectedResult) override { rows.push_back(selectedResult); }
    std::vector<long> rows;
};
// Overrides nothing, so an answer falls to the base's own implementation; the sheet must close all
// the same.
struct SilentSheetDelegate : CommonSheetViewDelegate {};

class SheetsTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        show(UIViewController::create());
    }
    // Returns once the sheet is in the window and settled, so its cells can be looked up at once.
    // A test that wants another delegate replaces this one afterwards.
    std::shared_ptr<CommonSheetView> showSheet(std::vector<std::string> rows, std::string highlight = "")
    {
        auto sheet = CommonSheetView::create(UIScreen::mainScreen().bounds(), std::move(rows), std::move(highlight));
        sheet->setDelegate(answers);
        window->addSubview(sheet);
        settle();
        return sheet;
    }
    std::shared_ptr<CommonSheetTableViewCell> sheetCell(CommonSheetView& sheet, long row)
    {
        return std::dynamic_pointer_cast<CommonSheetTableViewCell>(
            sheet.tableView()->cellForRowAtIndexPath(NSIndexPath(0, row)));
    }

    // The sheet's rows stand whole at the bottom of the screen, across its width, each text whole.
    void expectRowsAtTheBottom(CommonSheetView& sheet, long rows)
    {
        const UIView& table = *sheet.tableView();
        const CGRect shown = ViewRelations::onScreen(table);
        EXPECT_EQ(CGRectGetMaxY(shown), CGRectGetMaxY(window->bounds()));
        EXPECT_EQ(shown.size.width, window->bounds().size.width);
        for (long row = 0; row < rows; ++row) {
            auto cell = sheetCell(sheet, row);
            // A failed ASSERT leaves only this helper, not the test that called it; it keeps the
            // null cell from being dereferenced below.
            ASSERT_TRUE(cell) << row;
            EXPECT_TRUE(ViewRelations::isInside(*cell, table)) << row;
            EXPECT_TRUE(ViewRelations::fitsText(*cell->contentLabel())) << row;
        }
    }

    std::shared_ptr<SheetAnswers> answers = std::make_shared<SheetAnswers>();
};

TEST_F(SheetsTest, BottomSheetAnswersTheTappedRowAndCloses)
{
    auto sheet = showSheet({"身份证", "护照", "港澳通行证"});
    expectRowsAtTheBottom(*sheet, 3);
    tap(label("护照"));
    // Comparing the whole list proves that the tap gave exactly one answer, the zero-based index
    // of the second row.
    EXPECT_EQ(answers->rows, std::vector<long>{1});
    EXPECT_EQ(find<CommonSheetView>(), nullptr);
}

TEST_F(SheetsTest, BottomSheetClosesWithoutAnswerOnTheVeilOrForASilentDelegate)
{
    showSheet({"男", "女"});
    // This point lies far above the two rows, on the veil.
    tapAt({187, 100});
    EXPECT_EQ(find<CommonSheetView>(), nullptr);
    EXPECT_TRUE(answers->rows.empty());

    auto silent = std::make_shared<SilentSheetDelegate>();
    auto sheet = showSheet({"男", "女"});
    sheet->setDelegate(silent);
    tap(label("女"));
    EXPECT_EQ(find<CommonSheetView>(), nullptr);

    sheet = showSheet({"男", "女"});
    // With no delegate at all, a tapped row still has to close the sheet.
    sheet->setDelegate({});
    tap(label("男"));
    EXPECT_EQ(find<CommonSheetView>(), nullptr);
}

TEST_F(SheetsTest, BottomSheetHighlightsTheCurrentValueAndDropsTheLastLine)
{
    // The highlight is matched by text and not by index, so rows 0 and 2 both take it.
    auto sheet = showSheet({"身份证", "护照", "身份证"}, "身份证");
    const UIColor blue = UIColor::rgb(50, 169, 225);
    EXPECT_EQ(sheetCell(*sheet, 0)->contentLabel()->textColor(), blue);
    EXPECT_NE(sheetCell(*sheet, 1)->contentLabel()->textColor(), blue);
    EXPECT_EQ(sheetCell(*sheet, 2)->contentLabel()->textColor(), blue) << "a text in two rows is blue in both";
    EXPECT_FALSE(sheetCell(*sheet, 0)->lineView()->isHidden());
    EXPECT_TRUE(sheetCell(*sheet, 2)->lineView()->isHidden());
    sheet->removeFromSuperview();

    // A current value that is not among the rows colours none of them; the first row stands for
    // the rest.
    sheet = showSheet({"身份证", "护照"}, "军官证");
    EXPECT_NE(sheetCell(*sheet, 0)->contentLabel()->textColor(), blue);
}

TEST_F(SheetsTest, PopUpListAnswersThreeTenthsOfASecondAfterTheTap)
{
    // Empty until the callback runs, which keeps "no answer yet" apart from an answer of row 0.
    std::optional<long> chosen;
    auto list = PersonInfoShadeView::showShadeViewWithTitleArray({"拍照", "本地相册"}, [&](long i) { chosen = i; });
    settle();
    // The dimmed area reaches down to the rows, and the last row ends at the bottom of the screen.
    const auto rowOnScreen = [&](long row) {
        // A null target view converts to window coordinates, the same space as the header's frame
        // on screen.
        return list->convertRectToView(list->rectForRowAtIndexPath(NSIndexPath(0, row)), nullptr);
    };
    auto dimmed = list->headerViewForSection(0);
    ASSERT_NE(dimmed, nullptr);
    EXPECT_NEAR(ViewRelations::onScreen(*dimmed).origin.y, 0, ViewRelations::kSlack);
    EXPECT_NEAR(rowOnScreen(0).origin.y, CGRectGetMaxY(ViewRelations::onScreen(*dimmed)), ViewRelations::kSlack);
    EXPECT_NEAR(CGRectGetMaxY(rowOnScreen(1)), CGRectGetMaxY(window->bounds()), ViewRelations::kSlack);
    auto row = label("本地相册");
    ASSERT_NE(row, nullptr);
    tap(row);
    EXPECT_EQ(row->textColor(), UIColor::rgb(50, 169, 225)) << "blue at once";
    EXPECT_FALSE(chosen.has_value());
    // 0.29 s is just short of the delay and the next 0.01 s completes 0.30 s, so an early answer
    // and a late one both fail.
    advance(0.29);
    EXPECT_FALSE(chosen.has_value());
    advance(0.01);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(find<PersonInfoShadeView>(), nullptr);
}

TEST_F(SheetsTest, PopUpListClosesOnTheDimmedAreaWithoutAnswer)
{
    std::optional<long> chosen;
    PersonInfoShadeView::showShadeViewWithTitleArray({"男", "女"}, [&](long i) { chosen = i; });
    settle();
    tapAt({187, 200});
    // Half a second outlasts the 0.3 s delay of a chosen row, so an answer sent late would be
    // caught too.
    advance(0.5);
    EXPECT_EQ(find<PersonInfoShadeView>(), nullptr);
    EXPECT_FALSE(chosen.has_value());
}

TEST_F(SheetsTest, RowHeightsScaleOnASmallScreen)
{
    auto sheet = showSheet({"一", "二"});
    const double wideHeight = sheet->tableView()->frame().size.height;
    sheet->removeFromSuperview();
    useScreenSize({320, 568});
    show(UIViewController::create());
    sheet = showSheet({"一", "二"});
    expectRowsAtTheBottom(*sheet, 2);
    // The factor is 320 / 375, about 0.853: a 100-point table would become 85.3. The one-point
    // tolerance leaves room for heights rounded to whole points.
    EXPECT_NEAR(sheet->tableView()->frame().size.height, wideHeight * 320 / 375, 1) << "rows shrink with the width";
    sheet->removeFromSuperview();
    auto list = PersonInfoShadeView::showShadeViewWithTitleArray({"一", "二"}, [](long) {});
    // The header takes what the rows leave: 568 less 68 for two rows is 500.
    EXPECT_EQ(list->tableViewHeaderHeight(), 568 - 68);
}

} // namespace
