/*
 * Operates the birth date and region pickers as a user would, by tapping rows and buttons or
 * turning the mouse wheel, and checks what they answer. The base fixture puts a screen in the
 * window, and the helpers add a picker and let time pass before a test touches it. Answers collect
 * in members of the fixture, so a test can show several pickers in a row and compare the whole
 * sequence. A derived fixture swaps the main bundle for a temporary folder to feed the region
 * picker damaged lists.
 */
#include "ScreenTest.h"

#include "NSBundle.h"
#include "UIDatePicker.h"
#include "UIPickerView.h"
#include "common/NXDates.h"
#include "ui/BirthPickerView.h"
#include "ui/CityPickerView.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

// Writes into the fixture's log through a pointer, so delegate and block answers end up in one
// list and their order shows. The pointer must be set before the picker answers, as it is used
// unchecked.
struct BirthAnswers : BirthPickerViewDelegate {
    void passSelectedBirthResult(const std::string& birth) override { log->push_back("delegate " + birth); }
    std::vector<std::string>* log = nullptr;
};

struct RegionAnswer {
    std::string province, city, county;
};
struct RegionAnswers : CityPickerViewDelegate {
    void cityPickerView(CityPickerView*, const std::string& province, const std::string& city,
                        const std::string& count) override
    {
        answers.push_back({province, city, count});
    }
    std::vector<RegionAnswer> answers;
};
// Overrides nothing, so it covers a delegate that leaves the answer method at its default.
struct SilentRegionDelegate : CityPickerViewDelegate {};

class PickersTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        show(UIViewController::create());
    }
    std::shared_ptr<BirthPickerView> showBirthPicker(const std::string& preset = "")
    {
        auto picker = BirthPickerView::create(UIScreen::mainScreen().bounds());
        // The preset is given before the picker enters the window, and the half second afterwards
        // lets the sheet come to rest before a test taps on it.
        picker->setCurrentDate(preset);
        window->addSubview(picker);
        advance(0.5);
        return picker;
    }
    std::shared_ptr<CityPickerView> showCityPicker()
    {
        auto picker = CityPickerView::create(UIScreen::mainScreen().bounds());
        picker->setDelegate(regions);
        window->addSubview(picker);
        settle();
        return picker;
    }

    std::vector<std::string> log;
    // Held by the fixture, so answers from successive pickers add up and can be read after each
    // picker has closed.
    std::shared_ptr<RegionAnswers> regions = std::make_shared<RegionAnswers>();
};

TEST_F(PickersTest, DatePickerAnswersThePresetDateToTheDelegateThenTheBlock)
{
    auto delegate = std::make_shared<BirthAnswers>();
    delegate->log = &log;
    auto picker = showBirthPicker("1990-05-17");
    picker->setDelegate(delegate);
    picker->setBirthPickerBlock([this](const std::string& birth) { log.push_back("block " + birth); });
    EXPECT_EQ(picker->currentDate(), "1990-05-17");
    EXPECT_TRUE(showsText("1990年"));
    tap("完成");
    EXPECT_EQ(log, (std::vector<std::string>{"delegate 1990-05-17", "block 1990-05-17"}));
    EXPECT_EQ(find<BirthPickerView>(), nullptr);
}

TEST_F(PickersTest, DatePickerAnswersTheCalendarYearAtTheTurnOfTheYear)
{
    // These days belong to another ISO week year: 2018-12-31 lies in week 1 of 2019 and 2021-01-01
    // in week 53 of 2020. Formatting with the week year instead of the calendar year would get
    // both years wrong.
    for (const std::string date : {"2018-12-31", "2021-01-01"}) {
        auto picker = showBirthPicker(date);
        picker->setBirthPickerBlock([this](const std::string& birth) { log.push_back(birth); });
        tap("完成");
    }
    EXPECT_EQ(log, (std::vector<std::string>{"2018-12-31", "2021-01-01"}));
}

TEST_F(PickersTest, DatePickerAnswersATurnedWheel)
{
    auto picker = showBirthPicker("1990-05-17");
    picker->setBirthPickerBlock([this](const std::string& birth) { log.push_back(birth); });
    // The row for the 18th is visible next to the selected 17th, and tapping it turns the wheel
    // there. The wait lets the turn finish before the date is read.
    tap(label("18日"));
    advance(0.5);
    tap("完成");
    EXPECT_EQ(log, std::vector<std::string>{"1990-05-18"});
}

TEST_F(PickersTest, TheMouseWheelTurnsAColumnAndNoBirthDateLiesInTheFuture)
{
    // Pins today to ten in the morning of 2026-12-14, before any picker exists. Both the last year
    // row and the latest date allowed depend on it.
    clock->setNow(*NXDates::stringToDate("2026-12-14", "yyyy-MM-dd") + 10 * 3600);
    auto picker = showBirthPicker("1990-05-17");
    auto wheels = find<UIDatePicker>();
    ASSERT_NE(wheels, nullptr);
    const long years = wheels->pickerView()->numberOfRowsInComponent(0);
    EXPECT_EQ(wheels->titleForRow(years - 1, 0), "2026年") << "the last year is this one";
    // Over a column, the wheel turns it by a row a notch, either way.
    const auto wheelOver = [&](long component, double delta) {
        // The wheel event is sent to the window, so the column's rectangle is converted to window
        // coordinates before its middle is taken.
        const CGRect column =
            wheels->pickerView()->convertRectToView(wheels->pickerView()->rectForComponent(component), window.get());
        UITouchSimulator::scrollWheel(*window, {CGRectGetMidX(column), CGRectGetMidY(column)}, {0, delta});
        advance(0.5);
    };
    // A positive delta moves one row on and a negative one a row back: the day goes from 17 to 18
    // and the month from 5 to 4, which gives 1990-04-18.
    wheelOver(2, 40);
    wheelOver(1, -40);
    picker->setBirthPickerBlock([this](const std::string& birth) { log.push_back(birth); });
    tap("完成");

    // A month turned past today comes back to today.
    picker = showBirthPicker("2026-11-30");
    // The helper captures this variable by reference, so assigning the new picker's wheels here is
    // what points it at them. The first picker has already closed.
    wheels = find<UIDatePicker>();
    // November turns to December, giving 2026-12-30. That is later than today, so the answer
    // becomes 2026-12-14.
    wheelOver(1, 40);
    picker->setBirthPickerBlock([this](const std::string& birth) { log.push_back(birth); });
    tap("完成");
    EXPECT_EQ(log, (std::vector<std::string>{"1990-04-18", "2026-12-14"}));
}

TEST_F(PickersTest, DatePickerCancelBlankPresetAndTheVeil)
{
    // A preset of nothing but spaces counts as no preset.
    auto picker = showBirthPicker("   ");
    picker->setBirthPickerBlock([this](const std::string& birth) { log.push_back(birth); });
    EXPECT_EQ(picker->currentDate(), "");
    tapAt({187, 100});
    EXPECT_NE(find<BirthPickerView>(), nullptr) << "a tap on the dimmed area leaves the sheet open";
    tap("取消");
    EXPECT_EQ(find<BirthPickerView>(), nullptr);
    EXPECT_TRUE(log.empty());

    showBirthPicker();
    tap("完成");
    EXPECT_EQ(find<BirthPickerView>(), nullptr) << "with neither delegate nor block 完成 only closes";
}

TEST_F(PickersTest, RegionPickerAnswersTheFirstEntriesFromTheBundle)
{
    auto picker = showCityPicker();
    EXPECT_GE(picker->cityList().size(), 31u);
    tap("完成");
    ASSERT_EQ(regions->answers.size(), 1u);
    EXPECT_EQ(regions->answers[0].province, "北京市");
    EXPECT_EQ(regions->answers[0].city, "北京市");
    EXPECT_EQ(regions->answers[0].county, "东城区");
    EXPECT_EQ(find<CityPickerView>(), nullptr);
}

TEST_F(PickersTest, RegionPickerStartsTheRightWheelsOverWhenAProvinceIsChosen)
{
    auto picker = showCityPicker();
    // Moves the third wheel off its first row first. Without that, the later check for row 0 would
    // pass even if choosing a province reset nothing.
    tap(label("西城区"));
    advance(0.5);
    EXPECT_EQ(picker->countString(), "西城区");
    tap(label("天津市"));
    advance(0.5);
    EXPECT_EQ(picker->row1(), 1);
    EXPECT_EQ(picker->row3(), 0);
    EXPECT_EQ(picker->cityPicker()->selectedRowInComponent(2), 0);
    tap("完成");
    ASSERT_EQ(regions->answers.size(), 1u);
    EXPECT_EQ(regions->answers[0].province, "天津市");
    EXPECT_EQ(regions->answers[0].county, "和平区");
}

TEST_F(PickersTest, RegionPickerCancelAndASilentDelegate)
{
    showCityPicker();
    tap("取消");
    EXPECT_EQ(find<CityPickerView>(), nullptr);
    auto picker = showCityPicker();
    auto silent = std::make_shared<SilentRegionDelegate>();
    // Replaces the recording delegate that the helper set, so the final check also shows that the
    // earlier delegate is no longer told.
    picker->setDelegate(silent);
    tap("完成");
    EXPECT_EQ(find<CityPickerView>(), nullptr);
    EXPECT_TRUE(regions->answers.empty());
}

// A bundle holding only a region list of our own.
class RegionFixtureTest : public PickersTest {
protected:
    // Remembers the real bundle path before switching, since the main bundle is shared by the
    // whole process. The process id in the folder name keeps test processes running side by side
    // out of each other's files.
    void SetUp() override
    {
        PickersTest::SetUp();
        original = NSBundle::mainBundle().bundlePath();
        folder = std::filesystem::temp_directory_path() / ("regions-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        NSBundle::setMainBundlePath(folder.string());
    }
    // The real bundle is put back before the folder is deleted, so the main bundle does not point
    // at a missing folder.
    void TearDown() override
    {
        NSBundle::setMainBundlePath(original);
        std::filesystem::remove_all(folder);
        PickersTest::TearDown();
    }
    void writeList(const std::string& text)
    {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a picker reads it.
        std::ofstream(folder / "city.json") << text;
        NSBundle::setMainBundlePath(folder.string());
    }

    std::string original;
    std::filesystem::path folder;
};

TEST_F(RegionFixtureTest, MissingCountiesAndCitiesAnswerEmptyNames)
{
    // The first province opens on a city without a county list, and the second has no cities at
    // all. The third has no name and holds an unnamed city and county; it only has to load without
    // trouble.
    writeList(R"({"citylist": [
        {"p": "甲省", "c": [{"n": "无县市"}, {"n": "空县市", "a": null}, {"n": "一县市", "a": [{"s": "一县"}]}]},
        {"p": "乙省"},
        {"c": [{"a": [{}]}]}]})");
    auto picker = showCityPicker();
    tap("完成");
    picker = showCityPicker();
    tap(label("乙省"));
    advance(0.5);
    tap("完成");
    ASSERT_EQ(regions->answers.size(), 2u);
    EXPECT_EQ(regions->answers[0].province, "甲省");
    EXPECT_EQ(regions->answers[0].city, "无县市");
    EXPECT_EQ(regions->answers[0].county, "");
    EXPECT_EQ(regions->answers[1].province, "乙省");
    EXPECT_EQ(regions->answers[1].city, "");
    EXPECT_EQ(regions->answers[1].county, "");
}

TEST_F(RegionFixtureTest, MissingOrBrokenListShowsEmptyWheels)
{
    // The texts after the first stand for invalid JSON, a null list, and an array where an object
    // is expected. The case that writes no file has to come first, because a later pass would find
    // the file left by the one before.
    for (const std::string text : {"", "{not json", R"({"citylist": null})", "[1, 2]"}) {
        if (!text.empty())
            writeList(text);
        auto picker = showCityPicker();
        EXPECT_EQ(picker->cityPicker()->numberOfRowsInComponent(0), 0) << text;
        EXPECT_EQ(picker->cityPicker()->numberOfRowsInComponent(2), 0) << text;
        // The button still answers and closes the picker when no wheel has a row, which is why
        // four answers are expected.
        tap("完成");
    }
    ASSERT_EQ(regions->answers.size(), 4u);
    for (const auto& answer : regions->answers)
        EXPECT_EQ(answer.province + answer.city + answer.county, "");
}

} // namespace
