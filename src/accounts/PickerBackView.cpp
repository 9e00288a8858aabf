/*
 * Shows a one-column wheel in the sheet and keeps the choice in two fields. The sheet is its
 * wheel's data source and delegate: pickArray feeds the labels, didSelectRow records a row, and
 * selectedPickerResult passes that record on. Build it with create(), which adds the views after
 * construction.
 */
#include "accounts/PickerBackView.h"

#include "UIFont.h"
#include "UILabel.h"
#include "UIPickerView.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

std::shared_ptr<PickerBackView> PickerBackView::create(CGRect frame, int pickerViewType)
{
    auto sheet = std::make_shared<PickerBackView>(frame, pickerViewType);
    sheet->setupSubViews();
    return sheet;
}

PickerBackView::PickerBackView(CGRect frame, int pickerViewType) : PickerSheetView(frame), pickerType(pickerViewType) {}

// Cannot move into the constructor: the wheel needs a shared pointer to the sheet, and no
// shared_ptr owns the object until construction ends.
void PickerBackView::setupSubViews()
{
    buildSheet();
    m_pickerView = UIPickerView::create(contentFrame());
    auto self = std::static_pointer_cast<PickerBackView>(sharedView());
    m_pickerView->setDataSource(self);
    m_pickerView->setDelegate(self);
    bottomView()->addSubview(m_pickerView);
}

void PickerBackView::setPickArray(std::vector<std::string> rows)
{
    pickArray = std::move(rows);
    // A sheet made by the constructor alone has no wheel yet; the rows are then just stored.
    if (m_pickerView)
        m_pickerView->reloadAllComponents();
}

void PickerBackView::selectedPickerResult()
{
    // Sends the recorded fields without asking the wheel. If the delegate is gone, the sheet only
    // closes.
    if (auto target = delegate.lock())
        target->passSelectedPickerViewRowContent(currentRowContent, currentRow, pickerType);
    removeFromSuperview();
}

long PickerBackView::numberOfComponentsInPickerView(UIPickerView*)
{
    return 1;
}

long PickerBackView::numberOfRowsInComponent(UIPickerView*, long)
{
    return static_cast<long>(pickArray.size());
}

CGFloat PickerBackView::widthForComponent(UIPickerView*, long)
{
    return DesignSpace::screenWidth();
}

CGFloat PickerBackView::rowHeightForComponent(UIPickerView*, long)
{
    return DesignSpace::y(36);
}

std::shared_ptr<UIView> PickerBackView::viewForRow(UIPickerView*, long row, long,
                                                   const std::shared_ptr<UIView>& reusingView)
{
    auto label = std::dynamic_pointer_cast<UILabel>(reusingView);
    if (!label) {
        label = UILabel::create(CGRectMake(0, 0, DesignSpace::screenWidth(), DesignSpace::y(36)));
        label->setTextAlignment(NSTextAlignment::Center);
        label->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(14)));
        label->setTextColor(Palette::textTitle());
    }
    // A reused label still holds its former row's text, so this is set on every call.
    label->setText(row >= 0 && static_cast<size_t>(row) < pickArray.size() ? pickArray[static_cast<size_t>(row)]
                                                                           : std::string());
    return label;
}

void PickerBackView::didSelectRow(UIPickerView*, long row, long)
{
    // With three rows, 0 to 2 are recorded, while -1 or 3 keeps the previous choice.
    if (row < 0 || static_cast<size_t>(row) >= pickArray.size())
        return;
    currentRow = row;
    currentRowContent = pickArray[static_cast<size_t>(row)];
}
