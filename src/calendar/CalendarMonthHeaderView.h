#pragma once

#include "UICollectionReusableView.h"
#include "UILabel.h"

#include <vector>

// The pinned title of one month in the booking calendar, with the row of weekday names.
class CalendarMonthHeaderView : public UICollectionReusableView {
public:
    explicit CalendarMonthHeaderView(CGRect frame);

    const std::shared_ptr<UILabel>& masterLabel() const { return m_masterLabel; }
    const std::vector<std::string>& weekArrays() const { return m_weekArrays; }

    void layoutSubviews() override;

private:
    std::shared_ptr<UIView> m_topLine;
    std::shared_ptr<UILabel> m_masterLabel;
    std::vector<std::string> m_weekArrays{"日", "一", "二", "三", "四", "五", "六"};
    std::vector<std::shared_ptr<UILabel>> m_weekLabels;
};
