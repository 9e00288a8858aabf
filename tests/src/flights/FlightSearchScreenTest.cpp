// The search form and the city picker, driven by taps against the sandbox.
#include "FlightScreenSupport.h"

#include "flights/CitySelectViewController.h"
#include "flights/QueryBookViewController.h"
#include "flights/ShopViewController.h"

#include "UISearchBar.h"
#include "UITextField.h"
#include "calendar/CalendarViewController.h"
#include "ui/DesignSpace.h"

#include <gtest/gtest.h>

namespace {

class FlightSearchScreenTest : public FlightScreenTest {
protected:
    std::shared_ptr<ShopViewController> openForm()
    {
        auto form = ShopViewController::create();
        showInNavigation(form);
        return form;
    }
    // Opens the picker from the departure label.
    std::shared_ptr<CitySelectViewController> openPicker(const ShopViewController& form)
    {
        tap(form.startLocationLabel());
        finishTransitions();
        auto picker = top<CitySelectViewController>();
        EXPECT_TRUE(picker);
        return picker;
    }
    void waitForCities(CitySelectViewController& picker)
    {
        until([&] { return !picker.sectionKeys().empty(); });
    }
    // Taps the first row of the section with `key`.
    void chooseFirstCityUnder(CitySelectViewController& picker, const std::string& key)
    {
        const std::vector<std::string> keys = picker.sectionKeys();
        const auto it = std::find(keys.begin(), keys.end(), key);
        ASSERT_NE(it, keys.end()) << key;
        const long section = it - keys.begin();
        picker.tableView()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, section),
                                                   UITableViewScrollPosition::Top, false);
        tap(cellAt(*picker.tableView(), 0, section));
        finishTransitions();
    }
};

TEST_F(FlightSearchScreenTest, SwapThenQueryHandsTheCitiesAndToday)
{
    auto form = openForm();
    EXPECT_EQ(form->startDateLabel()->text(), std::string(kFlightTestToday) + " 周五");
    tap(form->changeBtn());
    tap(form->checkBtn());
    finishTransitions();
    auto list = top<QueryBookViewController>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->fromCity(), "上海");
    EXPECT_EQ(list->toCity(), "北京");
    EXPECT_EQ(list->departure(), std::string(kFlightTestToday) + " 周五");
}

TEST_F(FlightSearchScreenTest, TheFormFitsBothScreens)
{
    for (const CGSize size : {CGSizeMake(375, 667), CGSizeMake(320, 568)}) {
        useScreenSize(size);
        auto form = openForm();
        const CGRect query = form->checkBtn()->convertRectToView(form->checkBtn()->bounds(), window.get());
        EXPECT_LE(CGRectGetMaxY(query), size.height) << size.width;
        EXPECT_LE(CGRectGetMaxX(query), size.width) << size.width;
        const CGRect swap = form->changeBtn()->convertRectToView(form->changeBtn()->bounds(), window.get());
        EXPECT_LT(CGRectGetMaxX(swap), size.width / 2 + 40) << "the swap button between the cities";
        snapshotIfAsked("flight-search");
    }
}

TEST_F(FlightSearchScreenTest, NameListsAreAskedOnTheFirstOpeningOnly)
{
    openForm();
    until([] { return FlightCaches::airlineNames() && FlightCaches::airportNames(); });
    openForm();
    settle();
    EXPECT_EQ(requestsTo("/flightMessage/selectflightlzm").size(), 1u);
    EXPECT_EQ(requestsTo("/flightMessage/selectfiguretwo").size(), 1u);
}

TEST_F(FlightSearchScreenTest, ACalendarDayIsShownAndMarkedAgain)
{
    auto form = openForm();
    tap(form->startDateLabel());
    finishTransitions();
    auto calendar = top<CalendarViewController>();
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->calendarType, 1);
    ASSERT_TRUE(calendar->calendarblock);
    calendar->calendarblock(CalendarDayModel::calendarDayWithYear(2027, 2, 3));
    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(form->startDateLabel()->text(), "2027-02-03 周三");
    EXPECT_EQ(form->dayString(), "2027-02-03");
    tap(form->startDateLabel());
    finishTransitions();
    ASSERT_TRUE(top<CalendarViewController>());
    EXPECT_EQ(top<CalendarViewController>()->selectedDateString, "2027-02-03");
}

TEST_F(FlightSearchScreenTest, PickerFetchesOnceGroupsAndSearches)
{
    auto form = openForm();
    auto picker = openPicker(*form);
    waitForCities(*picker);
    EXPECT_EQ(requestsTo("/flightMessage/getFlightLocationPort").size(), 1u);
    const std::vector<std::string> keys = picker->sectionKeys();
    EXPECT_GE(keys.size(), 15u) << "most initials have a section";
    const auto& xCities = picker->dataCityDic().at("X");
    EXPECT_NE(std::find_if(xCities.begin(), xCities.end(), [](const FlightCityModel& c) { return c.city == "厦门"; }),
              xCities.end());
    EXPECT_FALSE(picker->tableView()->tableHeaderView()) << "no recent cities yet";
    snapshotIfAsked("city-picker");

    // An index tap scrolls its section to the top.
    auto index = find<UIView>([](UIView& v) { return std::string(v.typeName()) == "UITableViewIndex"; });
    ASSERT_TRUE(index);
    tap(index);
    const double offset = picker->tableView()->contentOffset().y;
    EXPECT_GT(offset, 0);
    bool atASection = false;
    for (long s = 1; s < picker->tableView()->numberOfSections(); ++s)
        atASection = atASection || picker->tableView()->rectForSection(s).origin.y == offset;
    EXPECT_TRUE(atASection);

    // Typing filters and regroups; clearing brings every city back.
    type(picker->searchBar()->searchField(), "长");
    EXPECT_EQ(picker->sectionKeys(), (std::vector<std::string>{"C"}));
    EXPECT_EQ(picker->dataCityDic().at("C").size(), 2u) << "长沙 and 长春";
    UITouchSimulator::deleteBackward(picker->searchBar()->searchField());
    settle();
    EXPECT_EQ(picker->sectionKeys(), keys);
    EXPECT_FALSE(picker->searchBar()->searchField()->isFirstResponder()) << "the keyboard closed";

    // A choice goes to the form and closes the picker.
    chooseFirstCityUnder(*picker, "X");
    EXPECT_EQ(form->startLocationLabel()->text(), "厦门");
    EXPECT_EQ(navigation->topViewController(), form);

    // The next opening shows the cached list at once, with the recent city.
    auto again = openPicker(*form);
    EXPECT_FALSE(again->sectionKeys().empty());
    EXPECT_EQ(requestsTo("/flightMessage/getFlightLocationPort").size(), 1u);
    ASSERT_EQ(again->recentButtons().size(), 1u);
    EXPECT_EQ(again->recentButtons()[0]->currentTitle(), "厦门");
}

TEST_F(FlightSearchScreenTest, ASeventhCityDropsTheOldest)
{
    auto form = openForm();
    const std::vector<std::string> keys = {"B", "S", "G", "C", "X", "H", "K"};
    for (const auto& key : keys) {
        auto picker = openPicker(*form);
        waitForCities(*picker);
        chooseFirstCityUnder(*picker, key);
    }
    auto picker = openPicker(*form);
    ASSERT_EQ(picker->recentButtons().size(), 6u);
    EXPECT_EQ(picker->recentButtons().front()->currentTitle(), form->startLocationLabel()->text());
    EXPECT_EQ(picker->tableView()->tableHeaderView()->frame().size.height, DesignSpace::y(143));
    for (const auto& button : picker->recentButtons())
        EXPECT_NE(button->currentTitle(), "北京") << "the first choice fell out";
    snapshotIfAsked("city-picker-recent");

    // The third recent button moves its city to the front.
    const std::string third = picker->recentButtons()[2]->currentTitle();
    tap(picker->recentButtons()[2]);
    finishTransitions();
    EXPECT_EQ(form->startLocationLabel()->text(), third);
    EXPECT_EQ(FlightCaches::lastlySelectedCities().front().city, third);
    EXPECT_EQ(FlightCaches::lastlySelectedCities().size(), 6u);
}

} // namespace
