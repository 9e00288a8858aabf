/*
 * Gives the answers a picker uses when its delegate overrides nothing. The picker asks for sizes
 * whenever it measures its wheels, and for a view, then perhaps a title, when a row needs filling.
 */
#include "UIPickerViewDelegate.h"

#include "UIPickerView.h"

CGFloat UIPickerViewDelegate::widthForComponent(UIPickerView* pickerView, long component)
{
    (void)component;
    // The picker is used without a check, so it must not be null.
    return pickerView->defaultComponentWidth();
}

CGFloat UIPickerViewDelegate::rowHeightForComponent(UIPickerView* pickerView, long component)
{
    (void)pickerView;
    (void)component;
    return UIPickerView::kDefaultRowHeight;
}

std::string UIPickerViewDelegate::titleForRow(UIPickerView* pickerView, long row, long component)
{
    (void)pickerView;
    (void)row;
    (void)component;
    return {};
}

std::shared_ptr<UIView> UIPickerViewDelegate::viewForRow(UIPickerView* pickerView, long row, long component,
                                                         const std::shared_ptr<UIView>& reusingView)
{
    (void)pickerView;
    (void)row;
    (void)component;
    (void)reusingView;
    // Null makes the picker fall back to a label filled from titleForRow.
    return nullptr;
}

void UIPickerViewDelegate::didSelectRow(UIPickerView* pickerView, long row, long component)
{
    (void)pickerView;
    (void)row;
    (void)component;
}
