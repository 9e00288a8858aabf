// The search form and the city picker, driven by taps against the sandbox.
#include "FlightScreenSupport.h"
#include "ViewRelations.h"

#include "flights/CitySelectViewController.h"
#include "flights/QueryBookViewController.h"
#include "flights/ShopViewController.h"

#include "CalendarDays.h"
#include "UISearchBar.h"
#include "UITextField.h"
#include "calendar/CalendarViewController.h"

#include <gtest/gtest.h>

namespace {

// Finds the form's values by caption and position, taps through the form, picker and calendar,
// then checks what reached the form, the pushed screen, the caches and the sandbox's request log.
// A test opens the form first. The picker is then pushed from the departure label, its cities must
// have arrived before one can be chosen, and a choice returns to the form. The fixture empties the
// cache around a test, but within one test it outlives the screens, and the request counts and
// recent cities rely on that.
class FlightSearchScreenTest : public FlightScreenTest {
protected:
    std::shared_ptr<ShopViewController> openForm()
    {
        // A second call builds a new form in a new navigation stack while the caches keep their
        // content.
        auto form = ShopViewController::create();
        showInNavigation(form);
        return form;
    }
    // The value a caption of the form names: the nearest label below it, in line with it.
    std::shared_ptr<UILabel> valueUnder(const std::string& caption) const
    {
        auto title = label(caption);
        if (!title)
            return nullptr;
        std::shared_ptr<UILabel> nearest;
        // A label qualifies only if it shares the caption's superview and exact x and starts
        // lower. With a caption at y 20 and labels at 40 and 70, the one at 40 is returned; with
        // none below, the result is null.
        for (const auto& value : findAll<UILabel>([&](UILabel& l) {
                 return l.superview() == title->superview() && l.frame().origin.x == title->frame().origin.x &&
                        l.frame().origin.y > title->frame().origin.y;
             }))
            if (!nearest || value->frame().origin.y < nearest->frame().origin.y)
                nearest = value;
        return nearest;
    }
    std::string departureCity() const
    {
        auto city = valueUnder("出发地");
        // A missing label reads as an empty string, so the caller's comparison fails with a
        // message instead of dereferencing null.
        return city ? city->text() : "";
    }
    std::string departureDay() const
    {
        auto day = valueUnder("出发日期");
        return day ? day->text() : "";
    }
    std::shared_ptr<UITextField> searchField() const { return textFieldWithPlaceholder("城市/拼音"); }
    // The recent cities' buttons under "最近访问城市", as they stand.
    std::vector<std::shared_ptr<UIButton>> recentButtons() const
    {
        // Without the caption there is no recent section, and the result is empty. Otherwise the
        // caption's superview marks the section's bounds, which keeps other buttons on the screen
        // out.
        auto caption = label("最近访问城市");
        if (!caption)
            return {};
        return onScreen<UIButton>([&](UIButton& b) { return b.isDescendantOfView(caption->superview()); });
    }
    // Opens the picker from the departure label.
    std::shared_ptr<CitySelectViewController> openPicker()
    {
        tap(valueUnder("出发地"));
        finishTransitions();
        auto picker = top<CitySelectViewController>();
        // gtest's ASSERT macros need a function returning void, so a failed push is only recorded
        // here and the null pointer still goes to the caller.
        EXPECT_TRUE(picker);
        return picker;
    }
    void waitForCities(CitySelectViewController& picker)
    {
        // The keys stay empty until the city list is in; with a cached list the condition holds at
        // the first check.
        until([&] { return !picker.sectionKeys().empty(); });
    }
    // Taps the first row of the section with `key`.
    void chooseFirstCityUnder(CitySelectViewController& picker, const std::string& key)
    {
        const std::vector<std::string> keys = picker.sectionKeys();
        const auto it = std::find(keys.begin(), keys.end(), key);
        ASSERT_NE(it, keys.end()) << key;
        // A key's position is also its table section: with keys B, C, X, the key X gives section
        // 2.
        const long section = it - keys.begin();
        auto cities = find<UITableView>();
        ASSERT_NE(cities, nullptr);
        // A table hands out cells only for visible rows, so the section is brought into view
        // first, without animation so that the cell is already in place for the tap.
        cities->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, section), UITableViewScrollPosition::Top, false);
        tap(cellAt(*cities, 0, section));
        finishTransitions();
    }
};

TEST_F(FlightSearchScreenTest, SwapThenQueryHandsTheCitiesAndToday)
{
    auto form = openForm();
    EXPECT_EQ(departureDay(), std::string(kFlightTestToday) + " 周五");
    tap(imageButton("Shop_ChangePlace"));
    // The form starts with 北京 to 上海, so one swap makes 上海 the departure, and the query must hand
    // over the swapped pair.
    EXPECT_EQ(departureCity(), "上海");
    tap("查询");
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
        // Set before the form opens, so that the form is laid out at this size from the start.
        useScreenSize(size);
        openForm();
        auto queryButton = button("查询");
        auto swapButton = imageButton("Shop_ChangePlace");
        ASSERT_TRUE(queryButton && swapButton);
        // A frame is relative to its superview, so the bounds are converted to window coordinates
        // before they are compared with the screen's size.
        const CGRect query = queryButton->convertRectToView(queryButton->bounds(), window.get());
        EXPECT_LE(CGRectGetMaxY(query), size.height) << size.width;
        EXPECT_LE(CGRectGetMaxX(query), size.width) << size.width;
        const CGRect swap = swapButton->convertRectToView(swapButton->bounds(), window.get());
        // The limit is 227.5 on the 375 wide screen and 200 on the 320 wide one.
        EXPECT_LT(CGRectGetMaxX(swap), size.width / 2 + 40) << "the swap button between the cities";
        snapshotIfAsked("flight-search");
    }
}

TEST_F(FlightSearchScreenTest, NameListsAreAskedOnTheFirstOpeningOnly)
{
    openForm();
    // Both lists must be cached before the second form opens, or the counts below would not test
    // the use of the cache.
    until([] { return FlightCaches::airlineNames() && FlightCaches::airportNames(); });
    openForm();
    settle();
    // The log covers both openings, so a count of one means that the second form asked for
    // nothing.
    EXPECT_EQ(requestsTo("/flightMessage/selectflightlzm").size(), 1u);
    EXPECT_EQ(requestsTo("/flightMessage/selectfiguretwo").size(), 1u);
}

TEST_F(FlightSearchScreenTest, ACalendarDayIsShownAndMarkedAgain)
{
    auto form = openForm();
    tap(valueUnder("出发日期"));
    finishTransitions();
    auto calendar = top<CalendarViewController>();
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->input().calendarType, CalendarType::Air);
    auto day = calendarDayCell(*calendar, *window, 2027, 2, 3);
    ASSERT_TRUE(day);
    tap(day);
    advance(0.2);
    finishTransitions();
    ASSERT_EQ(navigation->topViewController(), form);
    // The label adds the weekday, while dayString() is the bare date, the form in which the
    // calendar gets it back as its selected day.
    EXPECT_EQ(departureDay(), "2027-02-03 周三");
    EXPECT_EQ(form->dayString(), "2027-02-03");
    tap(valueUnder("出发日期"));
    finishTransitions();
    ASSERT_TRUE(top<CalendarViewController>());
    EXPECT_EQ(top<CalendarViewController>()->input().selectedDateString, "2027-02-03");
}

TEST_F(FlightSearchScreenTest, PickerFetchesOnceGroupsAndSearches)
{
    auto form = openForm();
    auto picker = openPicker();
    waitForCities(*picker);
    EXPECT_EQ(requestsTo("/flightMessage/getFlightLocationPort").size(), 1u);
    const std::vector<std::string> keys = picker->sectionKeys();
    EXPECT_GE(keys.size(), 15u) << "most initials have a section";
    const auto& xCities = picker->dataCityDic().at("X");
    EXPECT_NE(std::find_if(xCities.begin(), xCities.end(), [](const FlightCityModel& c) { return c.city == "厦门"; }),
              xCities.end());
    EXPECT_FALSE(showsText("最近访问城市")) << "no recent cities yet";
    snapshotIfAsked("city-picker");

    // An index tap scrolls its section to the top.
    auto index = find<UIView>([](UIView& v) { return std::string(v.typeName()) == "UITableViewIndex"; });
    ASSERT_TRUE(index);
    tap(index);
    auto cities = find<UITableView>();
    ASSERT_NE(cities, nullptr);
    const double offset = cities->contentOffset().y;
    EXPECT_GT(offset, 0);
    bool atASection = false;
    // Starts at section 1, so a table resting at its first section does not pass. The offset must
    // equal a section's top exactly.
    for (long s = 1; s < cities->numberOfSections(); ++s)
        atASection = atASection || cities->rectForSection(s).origin.y == offset;
    EXPECT_TRUE(atASection);

    // Typing filters and regroups; clearing brings every city back.
    ASSERT_NE(searchField(), nullptr);
    tapAndType(searchField(), "长");
    EXPECT_EQ(picker->sectionKeys(), (std::vector<std::string>{"C"}));
    EXPECT_EQ(picker->dataCityDic().at("C").size(), 2u) << "长沙 and 长春";
    // One backward delete empties the field, since 长 is a single character although it takes three
    // bytes in UTF-8.
    UITouchSimulator::deleteBackward(searchField());
    settle();
    EXPECT_EQ(picker->sectionKeys(), keys);
    EXPECT_FALSE(searchField()->isFirstResponder()) << "the keyboard closed";

    // A choice goes to the form and closes the picker.
    chooseFirstCityUnder(*picker, "X");
    // This needs 厦门 to be the first city under X; the earlier check only asked that it be among
    // them.
    EXPECT_EQ(departureCity(), "厦门");
    EXPECT_EQ(navigation->topViewController(), form);

    // The next opening shows the cached list at once, with the recent city.
    auto again = openPicker();
    // There is no wait for cities here on purpose: the list must be there as soon as the picker is
    // open, and the request count must stay at one.
    EXPECT_FALSE(again->sectionKeys().empty());
    EXPECT_EQ(requestsTo("/flightMessage/getFlightLocationPort").size(), 1u);
    ASSERT_EQ(recentButtons().size(), 1u);
    EXPECT_EQ(recentButtons()[0]->currentTitle(), "厦门");
}

// At 320 x 568 the picker's search field, its list across the screen and the index at its right
// edge all lie on the screen.
TEST_F(FlightSearchScreenTest, ThePickerFitsTheSmallScreen)
{
    useScreenSize(CGSizeMake(320, 568));
    openForm();
    auto picker = openPicker();
    waitForCities(*picker);
    settle();
    snapshotIfAsked("city-picker");
    ASSERT_NE(searchField(), nullptr);
    EXPECT_TRUE(ViewRelations::isInside(*searchField(), *window));
    auto cities = find<UITableView>();
    ASSERT_NE(cities, nullptr);
    EXPECT_EQ(ViewRelations::onScreen(*cities).size.width, 320);
    auto index = find<UIView>([](UIView& v) { return std::string(v.typeName()) == "UITableViewIndex"; });
    ASSERT_NE(index, nullptr);
    EXPECT_TRUE(ViewRelations::isInside(*index, *window));
    // The index has to touch the right edge within the slack; merely lying inside the window would
    // also hold for one placed further left.
    EXPECT_NEAR(CGRectGetMaxX(ViewRelations::onScreen(*index)), 320, ViewRelations::kSlack);
}

TEST_F(FlightSearchScreenTest, ASeventhCityDropsTheOldest)
{
    auto form = openForm();
    // Seven keys give seven different cities, one more than the recent list holds. The newest
    // comes first, so the list ends as the cities of K, H, X, C, G, S, and B's city, 北京, is gone.
    const std::vector<std::string> keys = {"B", "S", "G", "C", "X", "H", "K"};
    for (const auto& key : keys) {
        auto picker = openPicker();
        waitForCities(*picker);
        chooseFirstCityUnder(*picker, key);
    }
    // Read while the form is on top, because the picker covers the departure label once it is
    // pushed.
    const std::string lastChoice = departureCity();
    auto picker = openPicker();
    ASSERT_EQ(recentButtons().size(), 6u);
    EXPECT_EQ(recentButtons().front()->currentTitle(), lastChoice);
    // Six cities in two rows of three, each whole under the caption and apart from the others.
    const auto recent = recentButtons();
    // The count of six above also proves that the caption is there, since recentButtons() returns
    // nothing without it.
    const UIView& caption = *label("最近访问城市");
    for (size_t i = 0; i < recent.size(); ++i) {
        EXPECT_TRUE(ViewRelations::isInside(*recent[i], *caption.superview())) << i;
        EXPECT_TRUE(ViewRelations::isBelow(*recent[i], caption)) << i;
        EXPECT_TRUE(ViewRelations::fitsText(*recent[i]->titleLabel())) << i;
        // Starting at i + 1 compares each pair once, 15 pairs for six buttons, and never a button
        // with itself.
        for (size_t j = i + 1; j < recent.size(); ++j)
            EXPECT_TRUE(ViewRelations::doNotOverlap(*recent[i], *recent[j])) << i << " and " << j;
    }
    // In rows of three, index 3 opens the second row and index 2 closes the first.
    EXPECT_TRUE(ViewRelations::isBelow(*recent[3], *recent[0]));
    EXPECT_TRUE(ViewRelations::centredVertically(*recent[2], *recent[0]));
    for (const auto& button : recentButtons())
        EXPECT_NE(button->currentTitle(), "北京") << "the first choice fell out";
    snapshotIfAsked("city-picker-recent");

    // The third recent button moves its city to the front.
    const std::string third = recentButtons()[2]->currentTitle();
    tap(recentButtons()[2]);
    finishTransitions();
    EXPECT_EQ(departureCity(), third);
    EXPECT_EQ(FlightCaches::lastlySelectedCities().front().city, third);
    EXPECT_EQ(FlightCaches::lastlySelectedCities().size(), 6u);
}

} // namespace
