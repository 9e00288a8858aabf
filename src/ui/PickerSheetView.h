#pragma once

#include "UIView.h"

#include <memory>

class UIButton;

// The frame shared by the date and region pickers: the screen dimmed (black, alpha 0.6, taking
// the touches so that a tap there does nothing), a bottom block of y(210) (white, alpha 0.9) with
// a white bar of "取消" and "完成", and the wheels' area under the bar (contentFrame()).
class PickerSheetView : public UIView {
public:
    explicit PickerSheetView(CGRect frame);

    // "取消": closes the sheet without an answer.
    virtual void cancelPickerBackView();
    // "完成": answers, then closes the sheet.
    virtual void selectedPickerResult() = 0;

    const std::shared_ptr<UIView>& bottomView() const { return m_bottomView; }

protected:
    // Builds the veil, the bottom block and the bar (call once the sheet has a shared owner).
    void buildSheet();
    // Where the wheels go, in the bottom block's coordinates.
    CGRect contentFrame() const;

private:
    void doneTapped();

    std::shared_ptr<UIView> m_bottomView;
    std::shared_ptr<UIButton> m_cancelButton;
    std::shared_ptr<UIButton> m_doneButton;
};
