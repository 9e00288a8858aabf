/*
 * Drives the booking calendar with taps on its cells and checks what it answers, when it closes
 * and how its grid is laid out. open() builds a new navigation stack with the calendar over a
 * plain root and, by default, a block that adds the answered day to answers. cellFor() finds a
 * date in the calendar's months, scrolls to it and returns the cell to tap or inspect. Today comes
 * from the manual clock, so setToday() belongs before open(), and advance() passes the delay
 * before the screen closes.
 */
#include "ScreenTest.h"
#include "ViewRelations.h"

#include "UIBarButtonItem.h"
#include "UICollectionViewLayoutAttributes.h"
#include "UIColor.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "calendar/CalendarDayCell.h"
#include "calendar/CalendarMonthHeaderView.h"
#include "calendar/CalendarViewController.h"
#include "calendar/NSDateZVCalendarLogic.h"

#include <cmath>
#include <cstdlib>

namespace {

// The booking calendar in a navigation stack, on a manual clock in China's time zone.
class CalendarScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        // The zone is set first because setToday() turns a date and hour into a moment, which
        // depends on it.
        setenv("TZ", "Asia/Shanghai", 1);
        ScreenTest::SetUp();
        setToday(2027, 1, 15);
    }
    void TearDown() override
    {
        ScreenTest::TearDown();
        unsetenv("TZ");
    }

    // Four in the afternoon in China is 08:00 UTC, so the date is the same in both zones.
    void setToday(int y, int m, int d) { clock->setNow(NSCalendar::dateFromComponents(y, m, d, 16).value()); }

    // Pushes the calendar over a plain root screen; answers land in `answers`.
    std::shared_ptr<CalendarViewController> open(const std::string& selected = "", bool withBlock = true)
    {
        // A second call replaces the root, the stack and the calendar, so cells fetched earlier
        // belong to the old screen. The answers are kept; a test that opens more than once clears
        // them itself if it counts them.
        root = UIViewController::create();
        navigation = UINavigationController::initWithRootViewController(root);
        show(navigation);
        CalendarViewController::Input input{.selectedDateString = selected};
        if (withBlock)
            input.calendarblock = [this](const std::shared_ptr<CalendarDayModel>& day) {
                answers.push_back(day->toString());
            };
        calendar = CalendarViewController::create(std::move(input));
        // Pushed without animation, so the calendar is on top at once.
        navigation->pushViewController(calendar, false);
        settle();
        return calendar;
    }

    // The cell showing a month's own day (the month must be on screen).
    std::shared_ptr<CalendarDayCell> cellFor(int y, int m, int d)
    {
        // The grid has one section for each month and one item for each record, so the two loop
        // indexes are also the index path of the cell.
        const auto& months = calendar->calendarMonth();
        for (size_t s = 0; s < months.size(); ++s)
            for (size_t i = 0; i < months[s].size(); ++i) {
                const auto& day = months[s][i];
                // Blanks are passed over because they carry the dates of a neighbouring month and
                // would lead to a cell that answers nothing.
                if (day->style != CalendarDayModel::StyleBlank && day->year == static_cast<unsigned long>(y) &&
                    day->month == static_cast<unsigned long>(m) && day->day == static_cast<unsigned long>(d)) {
                    // A collection view has cells only for the items on screen. The day is
                    // therefore scrolled to the middle without animation, and the layout is run at
                    // once; without these steps the lookup could return null for a month further
                    // down.
                    auto path = NSIndexPath::indexPathForItem(static_cast<long>(i), static_cast<long>(s));
                    calendar->collectionView()->scrollToItemAtIndexPath(
                        path, UICollectionViewScrollPosition::CenteredVertically, false);
                    window->layoutIfNeeded();
                    return std::dynamic_pointer_cast<CalendarDayCell>(
                        calendar->collectionView()->cellForItemAtIndexPath(path));
                }
            }
        // Null when the date is in none of the months shown; callers that are not sure of it
        // assert the cell first.
        return nullptr;
    }
    // The price a day's cell shows under its number (empty when it shows none).
    std::string priceShown(const std::shared_ptr<CalendarDayCell>& cell, int d) const
    {
        EXPECT_TRUE(cell);
        // The first label whose text is not the day number is taken as the price, so a lunar name
        // shown in the cell would be returned as well. The lunar check below relies on this: an
        // empty result there means that the number stands alone.
        for (const auto& shown : findAllIn<UILabel>(cell))
            if (shown->text() != std::to_string(d))
                return shown->text();
        return "";
    }
    bool calendarShown() const { return navigation->topViewController() == calendar; }

    std::shared_ptr<UIViewController> root;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<CalendarViewController> calendar;
    std::vector<std::string> answers;
};

TEST_F(CalendarScreenTest, ATappedDayIsAnsweredOnceAndTheScreenClosesAfterAFifthOfASecond)
{
    open();
    EXPECT_TRUE(showsText("2027年 1月"));
    EXPECT_EQ(calendar->calendarMonth().size(), 13u); // January 2027 to January 2028
    auto day = cellFor(2027, 2, 3);
    ASSERT_TRUE(day);
    tap(day);
    ASSERT_EQ(answers, std::vector<std::string>{"2027-02-03"});
    day = cellFor(2027, 2, 3); // the grid was reloaded
    EXPECT_EQ(day->model()->style, CalendarDayModel::StyleSelected);
    EXPECT_FALSE(day->selectionView()->isHidden());
    // Today was selected when the screen opened and has to lose its mark to the tapped day.
    EXPECT_TRUE(cellFor(2027, 1, 15)->selectionView()->isHidden());
    tap(cellFor(2027, 2, 4)); // a second tap before the close answers nothing more
    EXPECT_EQ(answers.size(), 1u);
    // The two steps lie on either side of the 0.2 seconds: at 0.19 the calendar is still on top,
    // at 0.21 it is gone.
    advance(0.19);
    EXPECT_TRUE(calendarShown());
    advance(0.02);
    EXPECT_EQ(navigation->topViewController(), root);
}

// A script's "tap day DAYS" taps where the calendar says the day lies: late in a month, and from a
// month far below, the day is scrolled into view and a tap there answers it.
TEST_F(CalendarScreenTest, TheDayAGivenNumberOfDaysAfterTodayIsFoundOnScreenWhereATapAnswersIt)
{
    // The month and day are today's date in 2027, and after is the number of days counted from it:
    // 29 January plus 5 is 3 February.
    struct Case {
        int month, day;
        long after;
        const char* answered;
    };
    const Case cases[] = {
        {1, 29, 5, "2027-02-03"},   // the next month
        {12, 30, 3, "2028-01-02"},  // the next year
        {1, 15, 0, "2027-01-15"},   // today
        {1, 15, 300, "2027-11-11"}, // months below the first screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answered);
        setToday(2027, c.month, c.day);
        // The fixture keeps the answers of the pass before, which would spoil the comparison
        // below.
        answers.clear();
        open();
        const auto point = calendar->pointOfDayAfterToday(c.after);
        ASSERT_TRUE(point.has_value());
        // The point is in the window's coordinates and must lie on the screen, or the tap would
        // miss the day.
        EXPECT_TRUE(CGRectContainsPoint(window->bounds(), *point));
        tapAt(*point);
        EXPECT_EQ(answers, std::vector<std::string>{c.answered});
    }
    // Both checks count from 15 January 2027, the today of the last row in the table, so another
    // last row would change their dates. Fifteen days back is 31 December 2026, and 500 days on is
    // 29 May 2028, while the calendar ends with January 2028.
    EXPECT_FALSE(calendar->pointOfDayAfterToday(-15).has_value()) << "31 December only completes a row, blank";
    EXPECT_FALSE(calendar->pointOfDayAfterToday(500).has_value()) << "past the last month";
}

TEST_F(CalendarScreenTest, TheBaseScreensBackButtonClosesItWithoutAnAnswer)
{
    open();
    auto back = imageButton("air_back_book");
    ASSERT_TRUE(back);
    tap(back);
    settle();
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_TRUE(answers.empty());
}

TEST_F(CalendarScreenTest, DaysOutsideTheRangeAndBlanksAreNeverAnswered)
{
    open("2027-01-10"); // a past day handed in shows as selected
    auto past = cellFor(2027, 1, 10);
    ASSERT_TRUE(past);
    EXPECT_EQ(past->model()->style, CalendarDayModel::StyleSelected);
    tap(past);
    tap(cellFor(2027, 1, 14));
    tap(cellFor(2028, 1, 15)); // 365 days on: the first day no longer bookable
    EXPECT_EQ(cellFor(2028, 1, 15)->model()->style, CalendarDayModel::StyleOutOfRange);
    auto blankPath = NSIndexPath::indexPathForItem(0, 0); // 27 December 2026, completing the first row
    ASSERT_EQ(calendar->calendarMonth()[0][0]->style, CalendarDayModel::StyleBlank);
    calendar->collectionView()->scrollToItemAtIndexPath(blankPath, UICollectionViewScrollPosition::Bottom, false);
    tap(calendar->collectionView()->cellForItemAtIndexPath(blankPath));
    // A full second is well past the closing delay, so a tap wrongly accepted above would show
    // here as a closed screen.
    advance(1);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(calendarShown());

    // The 14th is 364 days after today. Its answer also proves that the block was in place while
    // the taps above stayed without one.
    tap(cellFor(2028, 1, 14)); // the last bookable day
    EXPECT_EQ(answers, std::vector<std::string>{"2028-01-14"});
}

TEST_F(CalendarScreenTest, TodayIsSelectedWithoutAReadableDateAndATapWithoutABlockOnlyMovesTheSelection)
{
    // No date at all, slashes in place of hyphens, and a word: for each of them the calendar falls
    // back to today.
    for (const std::string& selected : {std::string(), std::string("2027/01/20"), std::string("tomorrow")}) {
        SCOPED_TRACE(selected);
        open(selected, false);
        EXPECT_EQ(cellFor(2027, 1, 15)->model()->style, CalendarDayModel::StyleSelected);
        EXPECT_EQ(cellFor(2027, 1, 15)->model()->holiday, "今天");
    }
    // This goes on with the calendar of the last pass, which was opened without a block.
    auto saturday = cellFor(2027, 1, 16);
    tap(saturday);
    advance(1);
    EXPECT_TRUE(calendarShown());
    EXPECT_EQ(cellFor(2027, 1, 16)->model()->style, CalendarDayModel::StyleSelected);
    // 15 January 2027 is a Friday, so it returns to the weekday style.
    EXPECT_EQ(cellFor(2027, 1, 15)->model()->style, CalendarDayModel::StyleWeekday);
}

TEST_F(CalendarScreenTest, AirModeShowsThePriceListAndLunarModeOnlyDayNumbers)
{
    // The stack is built by hand because open() can set neither the calendar type nor the prices.
    root = UIViewController::create();
    navigation = UINavigationController::initWithRootViewController(root);
    show(navigation);
    calendar = CalendarViewController::create(
        {.calendarType = CalendarType::Air,
         .airPriceArray = {{ZVCalendarLogic::dateFromString("2027-01-20").value(), Money::fromCents(52000)}}});
    navigation->pushViewController(calendar, false);
    settle();
    EXPECT_EQ(priceShown(cellFor(2027, 1, 20), 20), "¥520");
    EXPECT_EQ(priceShown(cellFor(2027, 1, 21), 21), "");
    EXPECT_EQ(navigation->navigationBar()->barTintColor(), UIColor::rgb(50, 169, 225));

    open();
    EXPECT_EQ(priceShown(cellFor(2027, 1, 20), 20), "");
    // The record still holds the lunar name, although the cell does not show it.
    EXPECT_EQ(cellFor(2027, 1, 20)->model()->Chinese_calendar, "十三");
}

TEST_F(CalendarScreenTest, MonthHeadersStayPinnedUntilTheNextMonthPushesThemUp)
{
    open();
    auto grid = calendar->collectionView();
    // Finds a month's header by its title among the visible ones, or returns null. The month
    // number is the section plus one only because this calendar starts in January. The layout runs
    // first, since the header frames follow a new offset only then.
    auto headerAt = [&](long section) -> std::shared_ptr<CalendarMonthHeaderView> {
        window->layoutIfNeeded();
        for (const auto& view : grid->visibleSupplementaryViewsOfKind(UICollectionElementKindSectionHeader)) {
            auto header = std::dynamic_pointer_cast<CalendarMonthHeaderView>(view);
            if (header && header->masterLabel()->text() == "2027年 " + std::to_string(section + 1) + "月")
                return header;
        }
        return nullptr;
    };
    // At a screen width of 375 this is 68 plus 20, so 88 points.
    const double headerHeight = std::floor(375.0 / 375 * 68) + 20;
    // February's header is measured before any scrolling, while it stands at its own place; once
    // pinned, its frame moves with the offset.
    auto secondStart = grid->collectionViewLayout()->layoutAttributesForSupplementaryViewOfKind(
        UICollectionElementKindSectionHeader, NSIndexPath::indexPathForItem(0, 1));
    ASSERT_TRUE(secondStart);
    const double februaryTop = secondStart->frame().origin.y;

    // 200 points are left before February, more than the 88 of the header, so January's sits
    // exactly at the offset.
    grid->setContentOffset(CGPointMake(0, februaryTop - 200)); // inside January
    auto january = headerAt(0);
    ASSERT_TRUE(january);
    EXPECT_DOUBLE_EQ(january->frame().origin.y, februaryTop - 200);

    // Only 30 points are left, so January's header ends where February's begins: it starts 88
    // points above that, which leaves 58 of them off the top.
    grid->setContentOffset(CGPointMake(0, februaryTop - 30)); // February's header pushes January's up
    january = headerAt(0);
    ASSERT_TRUE(january);
    EXPECT_DOUBLE_EQ(january->frame().origin.y, februaryTop - headerHeight);
    auto february = headerAt(1);
    ASSERT_TRUE(february);
    EXPECT_DOUBLE_EQ(february->frame().origin.y, februaryTop);

    grid->setContentOffset(CGPointMake(0, februaryTop + 150)); // inside February
    february = headerAt(1);
    ASSERT_TRUE(february);
    EXPECT_DOUBLE_EQ(february->frame().origin.y, februaryTop + 150);
}

TEST_F(CalendarScreenTest, RendersAtBothPhoneSizes)
{
    const CGSize sizes[] = {{375, 667}, {320, 568}};
    for (const auto& size : sizes) {
        useScreenSize(size);
        open("2027-01-20");
        auto cell = cellFor(2027, 1, 20);
        ASSERT_TRUE(cell);
        // Ten points stay free on either side, and seven cells share the rest: 355 / 7 is about
        // 50.7 on the wide screen, 300 / 7 about 42.9 on the narrow one.
        EXPECT_DOUBLE_EQ(cell->frame().size.width, (size.width - 20) / 7);
        // The month grid stands under the bar, whole on the screen, with a margin on either side.
        const UIView& grid = *calendar->collectionView();
        EXPECT_TRUE(ViewRelations::isBelow(grid, *navigation->navigationBar())) << size.width;
        EXPECT_TRUE(ViewRelations::isInside(grid, *window)) << size.width;
        EXPECT_TRUE(ViewRelations::centredHorizontally(grid, *window)) << size.width;
        EXPECT_GT(ViewRelations::onScreen(grid).origin.x, 0) << size.width;
        EXPECT_NEAR(cell->frame().size.width * 7, grid.bounds().size.width, 0.01)
            << "a week fills a line, " << size.width;
        // cellFor() has scrolled the grid, so it goes back to the top before the picture is taken.
        calendar->collectionView()->setContentOffset(CGPointMake(0, 0));
        snapshotIfAsked("calendar");
    }
}

} // namespace
