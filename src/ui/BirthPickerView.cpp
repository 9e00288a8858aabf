/*
 * Shows a date wheel in a sheet and sends the confirmed date out as text. The constructor leaves
 * the wheel null, so create() runs setupSubViews() before setCurrentDate() or
 * selectedPickerResult() can dereference it. Both directions share one format string, so an answer
 * can be passed back in later as a preset.
 */
#include "ui/BirthPickerView.h"

#include "NSRunLoop.h"
#include "UIDatePicker.h"
#include "common/NXDates.h"
#include "common/NXText.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

namespace {
constexpr const char* kDateFormat = "yyyy-MM-dd";
} // namespace

std::shared_ptr<BirthPickerView> BirthPickerView::create(CGRect frame)
{
    auto picker = std::make_shared<BirthPickerView>(frame);
    picker->setupSubViews();
    return picker;
}

BirthPickerView::BirthPickerView(CGRect frame) : PickerSheetView(frame) {}

void BirthPickerView::setupSubViews()
{
    buildSheet();
    m_birthPicker = UIDatePicker::create(contentFrame());
    m_birthPicker->setBackgroundColor(Palette::pickerGrey());
    m_birthPicker->setDatePickerMode(UIDatePickerMode::Date);
    m_birthPicker->setLocale("zh_CN");
    // Nobody is born after today.
    m_birthPicker->setMaximumDate(NSRunLoop::mainRunLoop().now());
    bottomView()->addSubview(m_birthPicker);
}

void BirthPickerView::setCurrentDate(const std::string& date)
{
    if (NXText::isBlankString(date))
        return;
    // Kept before parsing, so currentDate() returns the text even when it did not move the wheel.
    m_currentDate = date;
    // A text that is not a date leaves the wheel where it is.
    if (auto parsed = NXDates::stringToDate(date, kDateFormat))
        m_birthPicker->setDate(*parsed, true);
}

void BirthPickerView::selectedPickerResult()
{
    // Stored before the callbacks, so both can read it through selectedBirthString(). An expired
    // delegate is skipped and the block still runs.
    m_selectedBirthString = NXDates::dateToString(m_birthPicker->date(), kDateFormat);
    if (auto delegate = m_delegate.lock())
        delegate->passSelectedBirthResult(m_selectedBirthString);
    if (m_birthPickerBlock)
        m_birthPickerBlock(m_selectedBirthString);
    removeFromSuperview();
}
