#pragma once

#include "flights/BookSeatWithPriceItem.h"

#include "UITableViewCell.h"

#include <memory>

class UIButton;
class UILabel;

// What a fare row tells the seat class screen.
class FlightBookCellDelegate {
public:
    virtual ~FlightBookCellDelegate() = default;
    virtual void ChangeBackSignViewBtnClick() = 0;
    // The row's book button, tapped by a signed-in user.
    virtual void reservationBookBtnClick(long index) = 0;
};

// A fare of the seat class screen: cabin and discount, "改退签说明", "限成人买" for the classes
// that take no child tickets, the fare, the seats left and the book button.
class FlightBookTableViewCell : public UITableViewCell {
public:
    static constexpr const char* kIdentifier = "citycell";
    static std::shared_ptr<FlightBookTableViewCell> create();
    FlightBookTableViewCell();

    void setDelegate(std::weak_ptr<FlightBookCellDelegate> delegate) { m_delegate = std::move(delegate); }
    long index = 0;
    // Rebooking: the book button reads "确认改签".
    void setHaveMeal(bool haveMeal);
    void setCellSubViewDataWithModel(const BookSeatWithPriceItem& seat);

    const std::shared_ptr<UILabel>& levelLab() const { return m_levelLab; }
    const std::shared_ptr<UILabel>& priceLab() const { return m_priceLab; }
    const std::shared_ptr<UILabel>& ticketsLab() const { return m_ticketsLab; }
    const std::shared_ptr<UILabel>& promptLab() const { return m_promptLab; }
    const std::shared_ptr<UIButton>& bookBtn() const { return m_bookBtn; }
    const std::shared_ptr<UIButton>& descripBtn() const { return m_descripBtn; }

private:
    void layoutAllSubviews();
    void descripBtnClick();
    void bookBtnClick(UIButton* button);

    std::weak_ptr<FlightBookCellDelegate> m_delegate;
    std::shared_ptr<UILabel> m_levelLab;
    std::shared_ptr<UILabel> m_priceLab;
    std::shared_ptr<UILabel> m_ticketsLab;
    std::shared_ptr<UILabel> m_promptLab;
    std::shared_ptr<UIButton> m_bookBtn;
    std::shared_ptr<UIButton> m_descripBtn;
};
