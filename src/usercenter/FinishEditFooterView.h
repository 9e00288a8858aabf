#pragma once

#include "UIView.h"

#include <memory>

class UIButton;

// The footer of the traveller form: the full-width "完成" button at the bottom of the screen. The
// owner adds its own action to `finishBtn`.
class FinishEditFooterView : public UIView {
public:
    static std::shared_ptr<FinishEditFooterView> create();
    FinishEditFooterView();

    const std::shared_ptr<UIButton>& finishBtn() const { return m_finishBtn; }

private:
    std::shared_ptr<UIButton> m_finishBtn;
};
