#pragma once

#include "CalendarDayModel.h"
#include "UICollectionViewCell.h"
#include "UILabel.h"

// One day of the booking calendar: a bordered square with the day number and the price, coloured
// by the day's style.
class CalendarDayCell : public UICollectionViewCell {
public:
    explicit CalendarDayCell(CGRect frame);

    const std::shared_ptr<CalendarDayModel>& model() const { return m_model; }
    void setModel(std::shared_ptr<CalendarDayModel> model);

    const std::shared_ptr<UIView>& backView() const { return m_backView; }
    const std::shared_ptr<UIView>& selectionView() const { return m_selectionView; }
    const std::shared_ptr<UILabel>& dayLabel() const { return m_dayLabel; }
    const std::shared_ptr<UILabel>& priceLabel() const { return m_priceLabel; }

    void layoutSubviews() override;

private:
    void applyStyle();

    std::shared_ptr<CalendarDayModel> m_model;
    std::shared_ptr<UIView> m_backView;
    std::shared_ptr<UIView> m_selectionView;
    std::shared_ptr<UILabel> m_dayLabel;
    std::shared_ptr<UILabel> m_priceLabel;
};
