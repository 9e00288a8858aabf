#pragma once

#include "UIPickerViewDataSource.h"
#include "UIPickerViewDelegate.h"
#include "ui/PickerSheetView.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

class CityPickerView;
class UIPickerView;

// What the region picker tells: the chosen province, city and county ("" where there is none).
class CityPickerViewDelegate {
public:
    virtual ~CityPickerViewDelegate() = default;
    virtual void cityPickerView(CityPickerView* picker, const std::string& province, const std::string& city,
                                const std::string& count)
    {
        (void)picker;
        (void)province;
        (void)city;
        (void)count;
    }
};

// The region picker: province, city and county wheels over the bundle's region list "city.json"
// ({"citylist": [{"p": province, "c": [{"n": city, "a": [{"s": county}]}]}]}). Choosing a province
// (or city) starts the wheels to its right at their first row. "完成" answers the three names.
// A missing or broken list shows empty wheels and answers empty names.
class CityPickerView : public PickerSheetView, public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    // Where a region list lies in the bundle and how its three levels name their entries.
    struct RegionFormat {
        std::string resource;    // bundle resource of type "json"
        std::string listKey;     // the key of the province list; empty: the document is the list
        const char* nameKeys[3]; // province, city, county name keys
    };

    static std::shared_ptr<CityPickerView> create(CGRect frame);
    // A picker over the whole key window answering `delegate`, as a form's region row opens it; nothing
    // when there is no key window.
    static void showInKeyWindow(std::weak_ptr<CityPickerViewDelegate> delegate);
    explicit CityPickerView(CGRect frame);

    std::shared_ptr<CityPickerViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<CityPickerViewDelegate> delegate) { m_delegate = std::move(delegate); }

    const nlohmann::json& cityList() const { return m_cityList; }
    const std::shared_ptr<UIPickerView>& cityPicker() const { return m_cityPicker; }
    long row1() const { return m_row1; }
    long row2() const { return m_row2; }
    long row3() const { return m_row3; }
    const std::string& provincestring() const { return m_provincestring; }
    const std::string& cityString() const { return m_cityString; }
    const std::string& countString() const { return m_countString; }

    // Reads the bundle's list and names the first entries.
    void getCityList();
    // Another province list in place of the bundle's (the wheels start again at their first rows).
    void setCityList(nlohmann::json list);
    // The three names at the chosen rows.
    virtual void setSelectedCityString();
    void selectedPickerResult() override;

    // UIPickerViewDataSource
    long numberOfComponentsInPickerView(UIPickerView* pickerView) override;
    long numberOfRowsInComponent(UIPickerView* pickerView, long component) override;
    // UIPickerViewDelegate
    CGFloat widthForComponent(UIPickerView* pickerView, long component) override;
    CGFloat rowHeightForComponent(UIPickerView* pickerView, long component) override;
    std::shared_ptr<UIView> viewForRow(UIPickerView* pickerView, long row, long component,
                                       const std::shared_ptr<UIView>& reusingView) override;
    void didSelectRow(UIPickerView* pickerView, long row, long component) override;

protected:
    CityPickerView(CGRect frame, RegionFormat format);
    void setupSubViews();
    // The entry chosen on a wheel (an empty object where there is none).
    const nlohmann::json& chosenEntry(long component) const;

private:
    // The entries of each wheel as the rows stand (empty arrays where there are none).
    const nlohmann::json& provinces() const;
    const nlohmann::json& cities() const;
    const nlohmann::json& counties() const;
    const nlohmann::json& wheel(long component) const;
    std::string nameAt(long component, long row) const;

    RegionFormat m_format;
    std::weak_ptr<CityPickerViewDelegate> m_delegate;
    nlohmann::json m_cityList = nlohmann::json::array();
    std::shared_ptr<UIPickerView> m_cityPicker;
    long m_row1 = 0;
    long m_row2 = 0;
    long m_row3 = 0;
    std::string m_provincestring;
    std::string m_cityString;
    std::string m_countString;
};
