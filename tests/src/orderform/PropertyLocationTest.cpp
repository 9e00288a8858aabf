/*
 * Drives the housing sub-form as a person would: it opens the screen on the navigation stack,
 * turns the wheels, types a street address and confirms. Each test starts with open(), because the
 * helpers read the screen it pushes. Results are read in three places: the label in the location
 * row, the screen's innerModel(), and the models the delegate receives on confirming. The picker
 * works on a model of its own until 完成 hands the choice to the screen.
 */
#include "SubFormScreenTest.h"

#include "UIPickerView.h"
#include "orderform/HousingInformationViewController.h"
#include "orderform/ProprtyLocationPickView.h"
#include "ui/EditingPassengersInfoView.h"
#include "ui/PYLTextField.h"
#include "ui/Palette.h"
#include "ui/PickPassengersInfoView.h"

namespace {

// Keeps the answers in order of arrival, so a test can check how many came and whether one is the
// very object that went in.
class LocationRecorder : public HousingInformationViewControllerDelegate {
public:
    void housingInformationViewController(HousingInformationViewController*,
                                          const std::shared_ptr<ProvinceCityModel>& model) override
    {
        answers.push_back(model);
    }
    std::vector<std::shared_ptr<ProvinceCityModel>> answers;
};

class PropertyLocationTest : public SubFormScreenTest {
protected:
    // A null model opens the form with no location chosen yet. The delegate is set before the
    // push, so the screen has it from the moment it appears.
    void open(std::shared_ptr<ProvinceCityModel> model, bool editing = true)
    {
        screen = HousingInformationViewController::create({.model = std::move(model), .isEdting = editing});
        screen->setDelegate(recorder);
        push(screen);
    }
    // The row titled "财产所在地:" and the place it shows beside its title.
    std::shared_ptr<PickPassengersInfoView> locationRow() const
    {
        return containerShowing<PickPassengersInfoView>("财产所在地:");
    }
    std::shared_ptr<UILabel> locationLabel() const
    {
        // Takes the row's label that is not the title, so the row must hold no third label for
        // this to find the place.
        return findIn<UILabel>(locationRow(), [](UILabel& l) { return l.text() != "财产所在地:"; });
    }
    std::string locationText() const
    {
        auto shown = locationLabel();
        return shown ? shown->text() : "<none>";
    }
    std::shared_ptr<UITextField> addressField() const { return textFieldWithPlaceholder("请输入地址精确到门牌号"); }
    std::shared_ptr<ProprtyLocationPickView> openPicker()
    {
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // method that returns one. Callers check the pointer themselves.
        EXPECT_TRUE(tapOver(label("财产所在地:")));
        return find<ProprtyLocationPickView>();
    }
    // A tap on the row just under a wheel's middle brings it there.
    void chooseNext(const std::shared_ptr<ProprtyLocationPickView>& picker, long component)
    {
        const auto& wheel = picker->cityPicker();
        // Needs a row below the selected one, so it cannot be used on a wheel's last row.
        const long next = wheel->selectedRowInComponent(component) + 1;
        ASSERT_TRUE(tapOver(wheel->viewForRow(next, component)));
        // Gives the wheel time to come to rest, so that the next call counts from the new row.
        advance(0.5);
    }
    void typeAddress(const std::string& address)
    {
        // Empties the field first, so that the typed text is the whole address and not added to an
        // earlier one.
        addressField()->setText("");
        ASSERT_TRUE(tapAndType(addressField(), address));
    }
    void confirm()
    {
        ASSERT_TRUE(tap("确定"));
        settle();
    }

    std::shared_ptr<LocationRecorder> recorder = std::make_shared<LocationRecorder>();
    std::shared_ptr<HousingInformationViewController> screen;
};

TEST_F(PropertyLocationTest, ANewLocationIsPickedWithNamesAndCodesAndConfirmedWithItsAddress)
{
    open(nullptr);
    EXPECT_EQ(screen->title(), "房屋信息");
    EXPECT_EQ(locationText(), "请选择财产所在地");
    // The prompt and a real place share one label; the colour tells them apart.
    EXPECT_EQ(locationLabel()->textColor(), Palette::textPlaceholder());
    EXPECT_FALSE(imageButton("userCenter_deleteBtn"));
    typeAddress("人民路1号");
    EXPECT_TRUE(imageButton("userCenter_deleteBtn"));
    // The address is filled but no place is chosen, so confirming must stop at the message about
    // the place.
    confirm();
    EXPECT_TRUE(showsText("请选择您的财产所在地")) << "the grey prompt is no location";
    advance(2.5);

    auto picker = openPicker();
    ASSERT_NE(picker, nullptr);
    // No wheel was turned, so the first row of each counts: 北京市, 北京市, 东城区 with 110000, 110100 and
    // 110101.
    ASSERT_TRUE(tap("完成"));
    EXPECT_EQ(find<ProprtyLocationPickView>(), nullptr);
    EXPECT_EQ(locationText(), "北京市北京市东城区");
    const auto& picked = *screen->innerModel();
    EXPECT_EQ(picked.provinceCode, "110000");
    EXPECT_EQ(picked.cityCode, "110100");
    EXPECT_EQ(picked.areaCode, "110101");

    confirm();
    finishAnimations();
    // One answer and not two: the earlier refused confirm never reached the delegate.
    ASSERT_EQ(recorder->answers.size(), 1u);
    const auto& answer = *recorder->answers[0];
    EXPECT_EQ(answer.provincesAddress, "北京市北京市东城区");
    EXPECT_EQ(answer.detialAddress, "人民路1号");
    EXPECT_EQ(answer.areaName, "东城区");
    // The form closes itself after a successful confirm, which is why the pop animation had to
    // finish first.
    EXPECT_EQ(top(), root);
}

TEST_F(PropertyLocationTest, ChoosingAnotherProvinceStartsItsCityAndDistrictAtTheFirst)
{
    open(nullptr);
    auto picker = openPicker();
    ASSERT_NE(picker, nullptr);
    chooseNext(picker, 0); // 天津市
    chooseNext(picker, 2); // its second district
    // The picker's model follows the wheels at once, before 完成 is tapped.
    EXPECT_EQ(picker->model()->areaCode, "120102");
    // The district wheel stands on row 1 here. Were it not set back to row 0, the area code would
    // be that of Hebei's second district instead of 130102.
    chooseNext(picker, 0); // 河北省
    EXPECT_EQ(picker->model()->provinceName, "河北省");
    EXPECT_EQ(picker->model()->cityCode, "130100");
    EXPECT_EQ(picker->model()->areaCode, "130102");
    EXPECT_EQ(picker->cityPicker()->selectedRowInComponent(2), 0);

    ASSERT_TRUE(tap("取消"));
    EXPECT_EQ(locationText(), "请选择财产所在地") << "cancel hands nothing back";
    // The wheels changed only the picker's model, so the screen still has none.
    EXPECT_EQ(screen->innerModel(), nullptr);
}

TEST_F(PropertyLocationTest, AProvinceWithoutCitiesYieldsEmptyCityAndDistrict)
{
    open(nullptr);
    auto picker = openPicker();
    ASSERT_NE(picker, nullptr);
    // The first province has a null city list and the second has no "c" at all. The first is the
    // one selected, so the label is its name followed by two empty names.
    picker->setCityList(nlohmann::json::parse(R"([{"n": "测试省", "code": "990000", "c": null},
                                                  {"n": "北京市", "code": "110000"}])"));
    ASSERT_TRUE(tap("完成"));
    EXPECT_EQ(locationText(), "测试省");
    EXPECT_EQ(screen->innerModel()->provinceCode, "990000");
    EXPECT_EQ(screen->innerModel()->cityName, "");
    EXPECT_EQ(screen->innerModel()->areaCode, "");
}

TEST_F(PropertyLocationTest, AnExistingLocationKeepsItsPlaceWhenOnlyTheAddressChanges)
{
    auto location = std::make_shared<ProvinceCityModel>();
    location->provinceName = "上海市";
    location->cityName = "上海市";
    location->areaName = "黄浦区";
    location->provinceCode = "310000";
    location->provincesAddress = "上海市上海市黄浦区";
    location->detialAddress = "南京东路1号";
    open(location);
    EXPECT_EQ(locationText(), "上海市上海市黄浦区");
    EXPECT_TRUE(imageButton("userCenter_deleteBtn"));
    ASSERT_TRUE(tap(imageButton("userCenter_deleteBtn")));
    EXPECT_EQ(addressField()->text(), "");
    EXPECT_FALSE(imageButton("userCenter_deleteBtn"));
    // The reverse of the first test: the place is known and the address is empty.
    confirm();
    EXPECT_TRUE(showsText("请填写详细地址"));
    advance(2.5);
    typeAddress("外滩2号");
    confirm();
    finishAnimations();
    ASSERT_EQ(recorder->answers.size(), 1u);
    // Compares pointers: the form edits the object it was given and hands it back, so whoever
    // opened it sees the new address without copying.
    EXPECT_EQ(recorder->answers[0], location) << "the order form's own object";
    EXPECT_EQ(location->detialAddress, "外滩2号");
    EXPECT_EQ(location->provincesAddress, "上海市上海市黄浦区");
    EXPECT_EQ(location->provinceCode, "310000");
}

TEST_F(PropertyLocationTest, ViewOnlyShowsTheLocationWithoutControls)
{
    auto location = std::make_shared<ProvinceCityModel>();
    location->provincesAddress = "北京市北京市东城区";
    location->detialAddress = "王府井大街1号";
    open(location, false);
    EXPECT_FALSE(button("确定"));
    EXPECT_FALSE(imageButton("userCenter_deleteBtn"));
    // A false result means that the tap found nothing to act on; the row stays visible but opens
    // no picker.
    EXPECT_FALSE(tap(locationRow()));
    EXPECT_EQ(find<ProprtyLocationPickView>(), nullptr);
    EXPECT_FALSE(tap(addressField()));
    EXPECT_EQ(addressField()->text(), "王府井大街1号");
}

} // namespace
