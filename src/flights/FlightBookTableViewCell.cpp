/*
 * Lays out one fare row and fills it from a fare record, overwriting text and visibility each time
 * so that the cell can be reused. Taps go to a weakly held delegate, and a booking tap has to pass
 * the login check first. The owner sets `index` whenever it fills the row, as that number is what
 * tells the delegate which fare was tapped.
 */
#include "flights/FlightBookTableViewCell.h"

#include "flights/FlightDiscountText.h"

#include "UIButton.h"
#include "UILabel.h"
#include "WeakSelf.h"
#include "common/NXScreens.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;
using DesignSpace::y;

namespace {

std::shared_ptr<UILabel> fareRowLabel(UIView& content, CGRect frame, const UIColor& color, NSTextAlignment alignment,
                                      double size)
{
    auto label = ViewFactory::label(frame, LabelStyle{ViewFactory::font(size), color, alignment, 1});
    content.addSubview(label);
    return label;
}

} // namespace

// The subviews are made here and not in the constructor, so a cell built directly has null labels
// and buttons, which the setters would dereference.
std::shared_ptr<FlightBookTableViewCell> FlightBookTableViewCell::create()
{
    auto cell = std::make_shared<FlightBookTableViewCell>();
    cell->layoutAllSubviews();
    return cell;
}

FlightBookTableViewCell::FlightBookTableViewCell() : UITableViewCell(UITableViewCellStyle::Default, kIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
}

void FlightBookTableViewCell::layoutAllSubviews()
{
    UIView& content = *contentView();
    m_levelLab =
        fareRowLabel(content, CGRectMake(x(15), y(10), x(100), y(14)), Palette::textMain(), NSTextAlignment::Left, 14);
    ButtonStyle rules = ViewFactory::textButton("改退签说明", Palette::themeBlue(), 12);
    // Replaces the font that textButton chose with one scaled by screen height; the book button
    // below does the same.
    rules.font = UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(12));
    m_descripBtn = ViewFactory::button(CGRectMake(x(15), y(32), x(100), y(14)), rules,
                                       weakAction(this, &FlightBookTableViewCell::descripBtnClick));
    m_descripBtn->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
    content.addSubview(m_descripBtn);
    m_promptLab = fareRowLabel(content, CGRectMake(x(85), y(32), x(100), y(12)), Palette::textSecondary(),
                               NSTextAlignment::Left, 12);
    m_promptLab->setText("限成人买");
    // Stays hidden until a fare is set, which then decides it for that cabin.
    m_promptLab->setHidden(true);
    m_priceLab = fareRowLabel(content, CGRectMake(x(165), y(10), x(100), y(17)), Palette::priceRed(),
                              NSTextAlignment::Right, 17);
    m_ticketsLab = fareRowLabel(content, CGRectMake(x(200), y(30), x(65), y(13)), Palette::textSecondary(),
                                NSTextAlignment::Right, 13);
    ButtonStyle book = ViewFactory::textButton("预定", UIColor::whiteColor(), 14);
    book.font = UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14));
    book.backgroundColor = Palette::themeBlue();
    book.cornerRadius = 5;
    m_bookBtn = ViewFactory::button(CGRectMake(x(280), y(10), x(85), y(35)), book,
                                    weakAction(this, &FlightBookTableViewCell::bookBtnClick));
    content.addSubview(m_bookBtn);
}

// Changes the title alone; the tap still runs bookBtnClick in both cases.
void FlightBookTableViewCell::setHaveMeal(bool haveMeal)
{
    m_bookBtn->setTitle(haveMeal ? "确认改签" : "预定", UIControlStateNormal);
}

void FlightBookTableViewCell::setCellSubViewDataWithModel(const BookSeatWithPriceItem& seat)
{
    m_levelLab->setText(seat.seatMsg + flightDiscountText(seat.discount));
    m_priceLab->setText("￥" + seat.parPrice.shortText());
    // A first byte up to '@' covers the digits, so "5" shows "剩余5张" while "A", the next character
    // after '@', shows nothing. The cast matters: where char is signed, the bytes of Chinese text
    // would be negative and pass as a count.
    const bool counted = !seat.seatStatus.empty() && static_cast<unsigned char>(seat.seatStatus[0]) <= '@';
    // The empty text also clears the count that a reused cell showed for its last fare.
    m_ticketsLab->setText(counted ? "剩余" + seat.seatStatus + "张" : std::string());
    // The code must match exactly: "Y", "C" and "F" hide the adults-only note, and another code,
    // or an empty one, shows it.
    const bool fullFareCabin = seat.seatCode == "Y" || seat.seatCode == "C" || seat.seatCode == "F";
    m_promptLab->setHidden(fullFareCabin);
}

void FlightBookTableViewCell::descripBtnClick()
{
    // The delegate is held weakly, so a tap after the screen has gone does nothing.
    if (auto delegate = m_delegate.lock())
        delegate->ChangeBackSignViewBtnClick();
}

void FlightBookTableViewCell::bookBtnClick(UIButton* button)
{
    // A false result ends the tap here, so the user has to tap again once signed in.
    if (!button || !NXScreens::loginStateHandlingWithView(button->sharedView()))
        return;
    if (auto delegate = m_delegate.lock())
        delegate->reservationBookBtnClick(index);
}
