#pragma once

#include "UIView.h"

#include <memory>
#include <string>

class UILabel;

// The state header of a shown order: the state on the left, an amount on the right.
class OrderDetailHeaderView : public UIView {
public:
    static std::shared_ptr<OrderDetailHeaderView> create(CGRect frame);
    explicit OrderDetailHeaderView(CGRect frame);

    void reloadDataWithLeftTitle(const std::string& leftTitle, const std::string& rightTitle);

    const std::shared_ptr<UILabel>& leftLabel() const { return m_leftLabel; }
    const std::shared_ptr<UILabel>& rightLabel() const { return m_rightLabel; }

private:
    std::shared_ptr<UILabel> m_leftLabel;
    std::shared_ptr<UILabel> m_rightLabel;
};
