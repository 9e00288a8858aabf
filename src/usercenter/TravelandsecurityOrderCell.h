/*
 * Declares the order row and the delegate that hears its taps. The table sets the open state and
 * the delegate on the cell; a tap then travels from the line through the private handler to the
 * delegate and does not itself open or close the row.
 */
#pragma once

#include "UITableViewCell.h"

#include <memory>
#include <string>

class TravelandView;
class TravelandsecurityOrderCell;
class UIButton;
class UIImageView;
class UILabel;

// The one method has an empty default, so a delegate that ignores these taps need not override it.
class TravelandsecurityOrderCellDelegate {
public:
    virtual ~TravelandsecurityOrderCellDelegate() = default;
    // isTravel: the trip-order line was tapped, else the insurance-order line.
    virtual void orderBtnDidClickWithisTravel(TravelandsecurityOrderCell* cell, bool isTravel)
    {
        (void)cell;
        (void)isTravel;
    }
};

// The order row: a title row with an arrow that, opened, shows the shortcut lines "保险订单" and
// "出行订单" and reports taps on them.
class TravelandsecurityOrderCell : public UITableViewCell {
public:
    // Set on the two lines in the constructor and compared in the tap handler, so the two values
    // must differ.
    static constexpr long kInsuranceTag = 100;
    static constexpr long kTravelTag = 101;

    TravelandsecurityOrderCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void setIsOpen(bool isOpen);
    bool isOpen() const { return m_isOpen; }
    // Held weakly: the table that shows the cell is also its delegate, and a strong pointer back
    // could keep both alive.
    void setDelegate(std::weak_ptr<TravelandsecurityOrderCellDelegate> delegate) { m_delegate = std::move(delegate); }
    void layoutSubviews() override;

    const std::shared_ptr<UIImageView>& iconImageView() const { return m_iconImageView; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UIImageView>& rightImageView() const { return m_rightImageView; }
    const std::shared_ptr<TravelandView>& tavalandView() const { return m_tavalandView; }
    const std::shared_ptr<TravelandView>& securotyView() const { return m_securotyView; }

private:
    void TravelandsecurityOrderBtnDidClick(UIButton* sender);

    bool m_isOpen = false;
    std::weak_ptr<TravelandsecurityOrderCellDelegate> m_delegate;
    std::shared_ptr<UIImageView> m_iconImageView;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIImageView> m_rightImageView;
    std::shared_ptr<TravelandView> m_tavalandView;
    std::shared_ptr<TravelandView> m_securotyView;
};
