#pragma once

#include "UIPickerViewDataSource.h"
#include "UIPickerViewDelegate.h"
#include "accounts/PickerBackViewDelegate.h"
#include "ui/PickerSheetView.h"

#include <memory>
#include <string>
#include <vector>

class UIPickerView;

// The one-column choice sheet of the registration screen: one wheel of texts under "取消" and
// "完成"; "完成" answers the row the wheel stands on (the first until it is moved) with the sheet's
// type, then closes.
class PickerBackView : public PickerSheetView, public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    static std::shared_ptr<PickerBackView> create(CGRect frame, int pickerViewType);
    PickerBackView(CGRect frame, int pickerViewType);

    std::vector<std::string> pickArray;
    int pickerType = 0;
    // Reported by "完成"; the opener presets it to the first row.
    std::string currentRowContent;
    long currentRow = 0;
    std::weak_ptr<PickerBackViewDelegate> delegate;

    void setPickArray(std::vector<std::string> rows);
    const std::shared_ptr<UIPickerView>& pickerView() const { return m_pickerView; }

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

private:
    void setupSubViews();

    std::shared_ptr<UIPickerView> m_pickerView;
};
