#pragma once

#include "UIView.h"

#include <memory>
#include <string>

class UIButton;
class UILabel;

// A section row of the order form that opens a sub-form: a blue title, a grey count and a mark
// that is selected once the section is filled. Its owner adds the tap recogniser.
class GuaranteeOrderInfoView : public UIView {
public:
    static std::shared_ptr<GuaranteeOrderInfoView> create(CGRect frame, const std::string& title);
    GuaranteeOrderInfoView(CGRect frame, const std::string& title);

    void setCountLabelText(const std::string& text);

    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& countLabel() const { return m_countLabel; }
    const std::shared_ptr<UIButton>& rightButton() const { return m_rightButton; }

private:
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_countLabel;
    std::shared_ptr<UIButton> m_rightButton;
};
