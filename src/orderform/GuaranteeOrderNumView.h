#pragma once

#include "UIView.h"

#include <memory>

class UILabel;

// The copies row of the order form: "购买份数", the number of copies ("1份") and an icon. Its owner
// adds the tap recogniser when the number may change.
class GuaranteeOrderNumView : public UIView {
public:
    static std::shared_ptr<GuaranteeOrderNumView> create(CGRect frame);
    explicit GuaranteeOrderNumView(CGRect frame);

    const std::shared_ptr<UILabel>& contentLabel() const { return m_contentLabel; }
    // A hairline along the bottom, inset from both sides: a row follows directly below.
    void addBottomHairline();

private:
    std::shared_ptr<UILabel> m_contentLabel;
};
