/*
 * Adapts the general city picker to property locations: each change of the wheels rewrites the
 * model, and confirming hands that model to the delegate.
 */
#include "orderform/ProprtyLocationPickView.h"

namespace {

std::string textAt(const nlohmann::json& entry, const char* key)
{
    if (!entry.is_object())
        return {};
    auto found = entry.find(key);
    return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}

} // namespace

std::shared_ptr<ProprtyLocationPickView> ProprtyLocationPickView::create(CGRect frame)
{
    auto picker = std::make_shared<ProprtyLocationPickView>(frame);
    picker->getCityList();
    picker->setupSubViews();
    return picker;
}

ProprtyLocationPickView::ProprtyLocationPickView(CGRect frame)
    : CityPickerView(frame, RegionFormat{"area", "", {"n", "n", "n"}})
{
}

// The base class runs first, then all six fields are rewritten from wheels 0, 1 and 2. A wheel
// without an entry writes "", so no district of an earlier choice stays behind.
void ProprtyLocationPickView::setSelectedCityString()
{
    CityPickerView::setSelectedCityString();
    m_model->provinceName = textAt(chosenEntry(0), "n");
    m_model->provinceCode = textAt(chosenEntry(0), "code");
    m_model->cityName = textAt(chosenEntry(1), "n");
    m_model->cityCode = textAt(chosenEntry(1), "code");
    m_model->areaName = textAt(chosenEntry(2), "n");
    m_model->areaCode = textAt(chosenEntry(2), "code");
}

void ProprtyLocationPickView::selectedPickerResult()
{
    // Keeps the picker alive through the delegate call and its own removal. The delegate gets the
    // picker's own model, not a copy.
    auto keepAlive = sharedView();
    if (auto delegate = m_proprtyDelegate.lock())
        delegate->proprtyLocationPickView(this, m_model);
    removeFromSuperview();
}
