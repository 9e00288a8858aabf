#pragma once

#include "UIGeometry.h"

#include <memory>
#include <string>

class UIPickerView;
class UIView;

// What a picker view asks and tells its delegate. Every operation is optional: the defaults
// share the picker's width equally among the wheels and give rows the phone's height; a row
// shows the view the delegate makes, else its title in a centred label.
class UIPickerViewDelegate {
public:
    virtual ~UIPickerViewDelegate() = default;
    virtual CGFloat widthForComponent(UIPickerView* pickerView, long component);
    virtual CGFloat rowHeightForComponent(UIPickerView* pickerView, long component);
    virtual std::string titleForRow(UIPickerView* pickerView, long row, long component);
    // `reusingView`: a row view of this wheel that scrolled away, to fill again (may be nullptr).
    virtual std::shared_ptr<UIView> viewForRow(UIPickerView* pickerView, long row, long component,
                                               const std::shared_ptr<UIView>& reusingView);
    // The user brought a row to the middle of a wheel (not told for selectRow in code).
    virtual void didSelectRow(UIPickerView* pickerView, long row, long component);
};
