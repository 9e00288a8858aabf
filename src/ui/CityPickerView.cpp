/*
 * Drives three dependent wheels from one nested JSON list and answers with the names at the chosen
 * rows. Three row indices are the shared state: cities() is looked up through m_row1, counties()
 * through m_row1 and m_row2, and the picker's data source calls read those lists live. Each change
 * of list or row ends in setSelectedCityString(), which caches the names that
 * selectedPickerResult() later sends. Lookups that find nothing yield shared empty values, so a
 * gap at one level gives empty wheels and names to its right.
 */
#include "ui/CityPickerView.h"

#include "NSBundle.h"
#include "UIApplication.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIPickerView.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

#include <algorithm>

namespace {

// The array under `key`, or an empty one (missing, null or not a list).
const nlohmann::json& emptyList()
{
    // Static because callers receive a reference; a local array would be gone by the time they
    // read it.
    static const nlohmann::json empty = nlohmann::json::array();
    return empty;
}

const nlohmann::json& listAt(const nlohmann::json& object, const char* key)
{
    if (object.is_object()) {
        auto found = object.find(key);
        if (found != object.end() && found->is_array())
            return *found;
    }
    return emptyList();
}

const nlohmann::json& entryAt(const nlohmann::json& list, long row)
{
    static const nlohmann::json none = nlohmann::json::object();
    // The sign is tested before the cast, since -1 as size_t would become a huge index. Row 0 of
    // an empty list also ends here, as 0 >= 0.
    if (!list.is_array() || row < 0 || static_cast<size_t>(row) >= list.size())
        return none;
    return list[static_cast<size_t>(row)];
}

// The text under `key`, or "" (missing or not a text).
std::string cityText(const nlohmann::json& object, const char* key)
{
    if (object.is_object()) {
        auto found = object.find(key);
        if (found != object.end() && found->is_string())
            return found->get<std::string>();
    }
    return {};
}

} // namespace

void CityPickerView::showInKeyWindow(std::weak_ptr<CityPickerViewDelegate> delegate)
{
    auto window = UIApplication::sharedApplication().keyWindow();
    if (!window)
        return;
    auto picker = create(UIScreen::mainScreen().bounds());
    picker->setDelegate(std::move(delegate));
    window->addSubview(picker);
}

std::shared_ptr<CityPickerView> CityPickerView::create(CGRect frame)
{
    auto picker = std::make_shared<CityPickerView>(frame);
    // The list is loaded while m_cityPicker is still null, so setCityList() skips the wheels, and
    // they find the data ready once they are created.
    picker->getCityList();
    picker->setupSubViews();
    return picker;
}

CityPickerView::CityPickerView(CGRect frame) : CityPickerView(frame, RegionFormat{"city", "citylist", {"p", "n", "s"}})
{
}

CityPickerView::CityPickerView(CGRect frame, RegionFormat format) : PickerSheetView(frame), m_format(std::move(format))
{
}

void CityPickerView::getCityList()
{
    nlohmann::json list = nlohmann::json::array();
    // An empty listKey means the document itself must be the array. The chosen list is copied into
    // `list`, because listAt() returns a reference into `document`, which ends with this if
    // statement.
    if (auto document = NSBundle::mainBundle().jsonResource(m_format.resource))
        list = m_format.listKey.empty() ? (document->is_array() ? *document : list)
                                        : listAt(*document, m_format.listKey.c_str());
    setCityList(std::move(list));
}

void CityPickerView::setCityList(nlohmann::json list)
{
    m_cityList = list.is_array() ? std::move(list) : nlohmann::json::array();
    // The rows go back to 0 before the names are read and the wheels reloaded; old indices could
    // point past the end of a shorter new list.
    m_row1 = m_row2 = m_row3 = 0;
    setSelectedCityString();
    if (m_cityPicker) {
        m_cityPicker->reloadAllComponents();
        for (long component = 0; component < 3; ++component)
            m_cityPicker->selectRow(0, component, false);
    }
}

void CityPickerView::setupSubViews()
{
    buildSheet();
    m_cityPicker = UIPickerView::create(contentFrame());
    m_cityPicker->setBackgroundColor(Palette::pickerGrey());
    // A shared pointer to this view is needed here, so this runs from create() after make_shared
    // and not in the constructor.
    auto self = std::static_pointer_cast<CityPickerView>(sharedView());
    m_cityPicker->setDataSource(self);
    m_cityPicker->setDelegate(self);
    bottomView()->addSubview(m_cityPicker);
}

const nlohmann::json& CityPickerView::provinces() const
{
    return m_cityList;
}
const nlohmann::json& CityPickerView::cities() const
{
    // A province without a "c" array gives an empty list; counties() then finds no entry in it and
    // is empty as well.
    return listAt(entryAt(m_cityList, m_row1), "c");
}
const nlohmann::json& CityPickerView::counties() const
{
    return listAt(entryAt(cities(), m_row2), "a");
}

const nlohmann::json& CityPickerView::wheel(long component) const
{
    return component == 0 ? provinces() : component == 1 ? cities() : counties();
}

std::string CityPickerView::nameAt(long component, long row) const
{
    // The clamp keeps the key index within the three nameKeys whatever component is passed, and an
    // invalid row gives "".
    return cityText(entryAt(wheel(component), row), m_format.nameKeys[std::clamp(component, 0L, 2L)]);
}

const nlohmann::json& CityPickerView::chosenEntry(long component) const
{
    return entryAt(wheel(component), component == 0 ? m_row1 : component == 1 ? m_row2 : m_row3);
}

void CityPickerView::setSelectedCityString()
{
    m_provincestring = nameAt(0, m_row1);
    m_cityString = nameAt(1, m_row2);
    m_countString = nameAt(2, m_row3);
}

void CityPickerView::selectedPickerResult()
{
    // Sends the cached names, not a fresh lookup, so whatever setSelectedCityString() last stored
    // is the answer.
    if (auto delegate = m_delegate.lock())
        delegate->cityPickerView(this, m_provincestring, m_cityString, m_countString);
    removeFromSuperview();
}

long CityPickerView::numberOfComponentsInPickerView(UIPickerView*)
{
    return 3;
}

long CityPickerView::numberOfRowsInComponent(UIPickerView*, long component)
{
    return static_cast<long>(wheel(component).size());
}

CGFloat CityPickerView::widthForComponent(UIPickerView*, long)
{
    return DesignSpace::screenWidth() / 3;
}

CGFloat CityPickerView::rowHeightForComponent(UIPickerView*, long)
{
    return DesignSpace::y(36);
}

std::shared_ptr<UIView> CityPickerView::viewForRow(UIPickerView*, long row, long component,
                                                   const std::shared_ptr<UIView>& reusingView)
{
    // The cast gives null both for no view and for a view of another type, and a new label is made
    // in either case. Only the text differs between rows, so a reused label keeps its font and
    // alignment.
    auto label = std::dynamic_pointer_cast<UILabel>(reusingView);
    if (!label) {
        label = UILabel::create(CGRectMake(0, 0, DesignSpace::screenWidth() / 3, DesignSpace::y(36)));
        label->setTextAlignment(NSTextAlignment::Center);
        label->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(14)));
    }
    label->setText(nameAt(component, row));
    return label;
}

void CityPickerView::didSelectRow(UIPickerView* pickerView, long row, long component)
{
    if (component == 0) {
        // The indices change before the reloads, because the reloaded wheels count their rows
        // through m_row1 and m_row2. With rows (1, 4, 2), choosing province 3 gives (3, 0, 0), and
        // choosing city 2 next gives (3, 2, 0).
        m_row1 = row;
        m_row2 = 0;
        m_row3 = 0;
        pickerView->reloadComponent(1);
        pickerView->reloadComponent(2);
        pickerView->selectRow(0, 1, false);
        pickerView->selectRow(0, 2, false);
    } else if (component == 1) {
        m_row2 = row;
        m_row3 = 0;
        pickerView->reloadComponent(2);
        pickerView->selectRow(0, 2, false);
    } else {
        m_row3 = row;
    }
    setSelectedCityString();
}
