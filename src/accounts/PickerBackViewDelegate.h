#pragma once

#include <string>

// What the one-column choice sheet tells when "完成" is tapped: the row's text, its index and the
// sheet's type.
class PickerBackViewDelegate {
public:
    virtual ~PickerBackViewDelegate() = default;
    virtual void passSelectedPickerViewRowContent(const std::string& content, long signIndex, int pickerViewType)
    {
        (void)content;
        (void)signIndex;
        (void)pickerViewType;
    }
};
