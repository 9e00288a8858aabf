/*
 * Turns picker wheels, a date picker's wheels and a search bar by touch and from code, and checks
 * what they show and what their delegates or targets are told. The region sheet is both data
 * source and delegate of its picker: a choice by the user changes its row indices, and the row
 * counts and titles of the later wheels are read from those indices, so the indices must change
 * before a wheel is reloaded. Touches are given in window points, while frames and wheel
 * rectangles are in the picker's own coordinates.
 */
#include "ScreenTest.h"

#include "NSDateFormatter.h"
#include "UIDatePicker.h"
#include "UILabel.h"
#include "UIPickerView.h"
#include "UISearchBar.h"
#include "UITextField.h"
#include "UIWindow.h"

#include <string>
#include <vector>

namespace {

// A province, city and county picker as the region sheets build it: choosing a province reloads
// the cities and counties and turns them back to their first rows.
class RegionSheet : public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    struct City {
        std::string name;
        std::vector<std::string> counties;
    };
    struct Province {
        std::string name;
        std::vector<City> cities;
    };
    std::vector<Province> provinces = {
        {"北京", {{"北京市", {"东城区", "西城区", "朝阳区"}}}},
        {"广东", {{"广州市", {"越秀区", "天河区"}}, {"深圳市", {"福田区", "南山区", "宝安区", "龙岗区"}}}},
    };
    // The chosen province, city and county. `row2` is an index into the cities of province `row1`,
    // so the two must fit each other whenever the picker asks for counts or views.
    long row1 = 0, row2 = 0, row3 = 0;
    int reusedViews = 0;
    // Row first, then component, in the order the picker reported them.
    std::vector<std::pair<long, long>> chosen;

    long numberOfComponentsInPickerView(UIPickerView*) override { return 3; }
    // The province count is fixed; the other two follow the current choice. With 广东 and its second
    // city chosen, the wheels have 2, 2 and 4 rows.
    long numberOfRowsInComponent(UIPickerView*, long component) override
    {
        const auto& province = provinces[static_cast<size_t>(row1)];
        switch (component) {
        case 0:
            return static_cast<long>(provinces.size());
        case 1:
            return static_cast<long>(province.cities.size());
        default:
            return static_cast<long>(province.cities[static_cast<size_t>(row2)].counties.size());
        }
    }
    CGFloat widthForComponent(UIPickerView* picker, long) override { return picker->bounds().size.width / 3; }
    CGFloat rowHeightForComponent(UIPickerView*, long) override { return 36; }
    std::shared_ptr<UIView> viewForRow(UIPickerView*, long row, long component,
                                       const std::shared_ptr<UIView>& reusing) override
    {
        // The cast gives null both when there is no view to reuse and when the view is not a
        // label; either way a new label is made.
        auto label = std::dynamic_pointer_cast<UILabel>(reusing);
        if (label)
            ++reusedViews;
        else
            label = UILabel::create();
        const auto& province = provinces[static_cast<size_t>(row1)];
        const auto r = static_cast<size_t>(row);
        label->setText(component == 0   ? provinces[r].name
                       : component == 1 ? province.cities[r].name
                                        : province.cities[static_cast<size_t>(row2)].counties[r]);
        return label;
    }
    void didSelectRow(UIPickerView* picker, long row, long component) override
    {
        chosen.emplace_back(row, component);
        if (component == 0) {
            row1 = row;
            // Must come before the reloads. With 深圳市 (city 1) chosen, a change to 北京, which has
            // one city, would otherwise leave `row2` past the end of its cities when the county
            // wheel asks for its rows.
            row2 = row3 = 0;
            picker->reloadComponent(1);
            picker->reloadComponent(2);
            // Selecting from code does not come back to this method, so the resets neither recurse
            // nor add entries to `chosen`.
            picker->selectRow(0, 1, true);
            picker->selectRow(0, 2, true);
        } else if (component == 1) {
            row2 = row;
            row3 = 0;
            picker->reloadComponent(2);
            picker->selectRow(0, 2, true);
        } else {
            // No wheel depends on the county, so nothing is reloaded.
            row3 = row;
        }
    }
};

// Gives "(none)" when the picker has no view for that row, which lets a test check that a row is
// gone.
std::string titleOf(UIPickerView& picker, long row, long component)
{
    auto label = std::dynamic_pointer_cast<UILabel>(picker.viewForRow(row, component));
    return label ? label->text() : "(none)";
}

class PickerTest : public ScreenTest {
protected:
    void SetUp() override { ScreenTest::SetUp(); }
};

TEST_F(PickerTest, ChoosingAProvinceCascadesAReloadOfTheOtherWheels)
{
    auto sheet = std::make_shared<RegionSheet>();
    auto picker = UIPickerView::create(CGRectMake(0, 467, 375, 200));
    picker->setDataSource(sheet);
    picker->setDelegate(sheet);
    window->addSubview(picker);
    window->layoutIfNeeded();

    EXPECT_EQ(picker->numberOfComponents(), 3);
    EXPECT_EQ(picker->rowSizeForComponent(1), CGSizeMake(125, 36));
    EXPECT_EQ(titleOf(*picker, 0, 0), "北京");
    EXPECT_EQ(titleOf(*picker, 2, 2), "朝阳区");

    // The user turns the province wheel up by one row (the wheel's middle is at y 567).
    drag({60, 567}, {60, 531}, 0.5, 6);
    // One entry only, row 1 of component 0: the two wheels turned back by the delegate are not
    // reported as choices.
    EXPECT_EQ(sheet->chosen, (std::vector<std::pair<long, long>>{{1, 0}}));
    EXPECT_EQ(picker->selectedRowInComponent(0), 1);
    EXPECT_EQ(picker->numberOfRowsInComponent(1), 2);
    EXPECT_EQ(picker->numberOfRowsInComponent(2), 2);
    clock->advance(0.5);
    EXPECT_EQ(titleOf(*picker, 1, 1), "深圳市");
    EXPECT_EQ(titleOf(*picker, 0, 2), "越秀区");
    // Row 2 of the county wheel showed 朝阳区 before; 广州市 has two counties, so a view still found
    // here would be left over from the old province.
    EXPECT_EQ(titleOf(*picker, 2, 2), "(none)") << "a reloaded wheel shows only its own rows";
    EXPECT_GT(sheet->reusedViews, 0) << "row views come back to the delegate for reuse";

    // A tap on the row under the middle of the city wheel chooses it.
    tapAt({187, 567 + 36});
    // At x 187 the tap falls in the second of three wheels 125 points wide, and one row height of
    // 36 under the middle is row 1, 深圳市, with its four counties.
    EXPECT_EQ(picker->selectedRowInComponent(1), 1);
    EXPECT_EQ(picker->numberOfRowsInComponent(2), 4);
    clock->advance(0.5);
    EXPECT_EQ(titleOf(*picker, 3, 2), "龙岗区");
    // The picker is 200 points high, so its middle is at 100 in its own coordinates, against 567
    // in the window.
    const CGRect middle = picker->viewForRow(0, 2)->frame();
    EXPECT_EQ(CGRectGetMidY(middle), 100) << "the chosen row sits in the middle";

    // In code, with and without animation; the delegate is not told.
    const size_t told = sheet->chosen.size();
    UIView::clearAnimationLog();
    picker->selectRow(3, 2, true);
    EXPECT_EQ(picker->selectedRowInComponent(2), 3);
    // The log was emptied just before, so the one entry belongs to the animated selection.
    EXPECT_EQ(UIView::animationLog().size(), 1u);
    picker->selectRow(9, 2, false);
    EXPECT_EQ(picker->selectedRowInComponent(2), 3) << "kept within the rows";
    EXPECT_EQ(sheet->chosen.size(), told);
}

TEST_F(PickerTest, DatePickerShowsSetsAndKeepsItsDateWithinLimits)
{
    NSDateFormatter day("yyyy-MM-dd");
    auto picker = UIDatePicker::create(CGRectMake(0, 0, 375, 200));
    picker->setDatePickerMode(UIDatePickerMode::Date);
    picker->setLocale("zh_CN");
    picker->setDate(*day.dateFromString("1990-05-17"));
    window->addSubview(picker);
    window->layoutIfNeeded();

    // A wheel's place in this order is its component number in the inner picker: year 0, month 1,
    // day 2 for this locale. The calls below rely on it.
    auto wheels = picker->pickerView();
    EXPECT_EQ(picker->wheels(), (std::vector<UIDatePicker::Wheel>{UIDatePicker::Wheel::Year, UIDatePicker::Wheel::Month,
                                                                  UIDatePicker::Wheel::Day}));
    EXPECT_EQ(titleOf(*wheels, wheels->selectedRowInComponent(0), 0), "1990年");
    EXPECT_EQ(titleOf(*wheels, wheels->selectedRowInComponent(1), 1), "5月");
    EXPECT_EQ(titleOf(*wheels, wheels->selectedRowInComponent(2), 2), "17日");

    int changes = 0;
    picker->addTarget([&](UIControl*) { ++changes; }, UIControlEventValueChanged);
    // The user moves the day wheel two rows down: 19 May.
    const CGRect dayWheel = wheels->rectForComponent(2);
    drag({CGRectGetMidX(dayWheel), 100}, {CGRectGetMidX(dayWheel), 100 - 2 * UIPickerView::kDefaultRowHeight}, 0.5, 6);
    EXPECT_EQ(day.stringFromDate(picker->date()), "1990-05-19");
    // The drag passes over the 18th on its way, yet the target is called once, for the row where
    // the wheel comes to rest.
    EXPECT_EQ(changes, 1);

    // 31 January, then February: the day becomes the month's last.
    picker->setDate(*day.dateFromString("2021-01-31"));
    tapAt({CGRectGetMidX(wheels->rectForComponent(1)), 100 + UIPickerView::kDefaultRowHeight});
    // The tap takes the month wheel from January to February. 2021 is not a leap year, so day 31
    // is brought down to 28 and the day wheel shrinks to 28 rows.
    EXPECT_EQ(day.stringFromDate(picker->date()), "2021-02-28");
    EXPECT_EQ(wheels->numberOfRowsInComponent(2), 28);

    // Limits: dates set outside are brought in; a wheel turned past them turns back.
    picker->setMinimumDate(*day.dateFromString("2020-01-01"));
    picker->setMaximumDate(*day.dateFromString("2020-12-31"));
    // The date was 2021-02-28, past the new maximum, so setting the limit alone moves it. Both
    // limits lie in 2020, which leaves the year wheel a single row.
    EXPECT_EQ(day.stringFromDate(picker->date()), "2020-12-31");
    EXPECT_EQ(wheels->numberOfRowsInComponent(0), 1);
    picker->setDate(*day.dateFromString("2019-06-01"));
    EXPECT_EQ(day.stringFromDate(picker->date()), "2020-01-01");

    // Another locale: month names first, then day and year.
    picker->setLocale("en_US");
    EXPECT_EQ(picker->titleForRow(0, 0), "Jan");
    // The arguments are row, then component: the only row of the third wheel.
    EXPECT_EQ(picker->titleForRow(0, 2), "2020");
}

class SearchRecorder : public UISearchBarDelegate {
public:
    // Keeps the delegate calls in order, with the whole text of the bar after each change, not
    // just the piece typed.
    std::vector<std::string> calls;
    void searchBarTextDidBeginEditing(UISearchBar*) override { calls.push_back("begin"); }
    void textDidChange(UISearchBar*, const std::string& text) override { calls.push_back("change:" + text); }
    void searchBarSearchButtonClicked(UISearchBar*) override { calls.push_back("search"); }
    void searchBarTextDidEndEditing(UISearchBar*) override { calls.push_back("end"); }
    // Refuses a lone "!" so that a test can see a rejected insertion.
    bool shouldChangeTextInRange(UISearchBar*, NSRange, const std::string& text) override { return text != "!"; }
};

TEST_F(PickerTest, SearchBarPassesTypingToItsDelegate)
{
    auto bar = UISearchBar::create(CGRectMake(0, 64, 360, 40));
    bar->setPlaceholder("城市/拼音");
    auto recorder = std::make_shared<SearchRecorder>();
    bar->setDelegate(recorder);
    window->addSubview(bar);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    EXPECT_EQ(bar->searchField()->placeholder(), "城市/拼音");

    // The bar lies 64 points down the window, so the field's bounds are converted before the tap
    // is aimed at their middle.
    const CGRect field = bar->searchField()->convertRectToView(bar->searchField()->bounds(), window.get());
    tapAt({CGRectGetMidX(field), CGRectGetMidY(field)});
    ASSERT_TRUE(bar->searchField()->isFirstResponder());
    bar->searchField()->insertText("上");
    // The delegate refuses this one: the text stays 上 and no change is recorded, which is why the
    // next change reads 上海.
    bar->searchField()->insertText("!");
    bar->searchField()->insertText("海");
    EXPECT_EQ(bar->text(), "上海");
    bar->searchField()->returnKeyPressed();
    bar->setText("code"); // silent
    bar->resignFirstResponder();
    // "code" is missing from the list because text set from code is not reported, though the bar
    // does hold it afterwards.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"begin", "change:上", "change:上海", "search", "end"}));
    EXPECT_EQ(bar->text(), "code");
}

} // namespace
