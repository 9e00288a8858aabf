#pragma once

#include "UIColor.h"
#include "UIView.h"

#include <memory>
#include <string>

class UILabel;

// A titled line of an insured person's card: a right-aligned title, then the value.
class InsuredView : public UIView {
public:
    static std::shared_ptr<InsuredView> create(CGRect frame, const std::string& title);
    explicit InsuredView(CGRect frame);

    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& descLabel() const { return m_descLabel; }

    static std::shared_ptr<UILabel> labelWithFrame(CGRect frame, const UIColor& textColor, long font);

private:
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_descLabel;
};
