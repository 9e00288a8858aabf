#pragma once

#include "orderform/ProvinceCityModel.h"
#include "ui/CityPickerView.h"

#include <memory>

class ProprtyLocationPickView;

// Receives the property location chosen on the picker.
class ProprtyLocationPickViewDelegate {
public:
    virtual ~ProprtyLocationPickViewDelegate() = default;
    virtual void proprtyLocationPickView(ProprtyLocationPickView* picker,
                                         const std::shared_ptr<ProvinceCityModel>& model) = 0;
};

// The property location picker: province, city and district wheels over the bundle's region file
// "area" ([{"n", "code", "c": [{"n", "code", "a": [{"n", "code"}]}]}]); its model holds the names
// and codes of the chosen entries ("" where there is none) and is what "完成" hands over.
class ProprtyLocationPickView : public CityPickerView {
public:
    static std::shared_ptr<ProprtyLocationPickView> create(CGRect frame);
    explicit ProprtyLocationPickView(CGRect frame);

    void setProprtyDelegate(std::weak_ptr<ProprtyLocationPickViewDelegate> delegate)
    {
        m_proprtyDelegate = std::move(delegate);
    }
    const std::shared_ptr<ProvinceCityModel>& model() const { return m_model; }

    void setSelectedCityString() override;
    void selectedPickerResult() override;

private:
    std::weak_ptr<ProprtyLocationPickViewDelegate> m_proprtyDelegate;
    std::shared_ptr<ProvinceCityModel> m_model = std::make_shared<ProvinceCityModel>();
};
