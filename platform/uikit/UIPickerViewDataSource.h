#pragma once

class UIPickerView;

// What a picker view asks its data source: how many wheels and rows.
class UIPickerViewDataSource {
public:
    virtual ~UIPickerViewDataSource() = default;
    virtual long numberOfComponentsInPickerView(UIPickerView* pickerView) = 0;
    virtual long numberOfRowsInComponent(UIPickerView* pickerView, long component) = 0;
};
