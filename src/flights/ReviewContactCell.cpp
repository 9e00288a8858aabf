/*
 * Builds the passenger rows and the contact line of an order cell from a passenger list. Filling
 * the cell discards its former content and lays out 55 units a passenger, then a 45-unit contact
 * line. The height function uses the same numbers, so the two must change together.
 */
#include "flights/ReviewContactCell.h"

#include "flights/TicketRowParts.h"

#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;
using DesignSpace::y;

ReviewContactCell::ReviewContactCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
}

// Two passengers give y(2 * 55 + 45) = y(155); an empty list still gives y(45).
double ReviewContactCell::getCellHeightWithContactArr(const std::vector<CommonVisitorInfoModel>& passengers)
{
    // The contact line whole: its top plus 45.
    return y(55 * static_cast<double>(passengers.size()) + 45);
}

void ReviewContactCell::addContactViewWithContactArr(const std::vector<CommonVisitorInfoModel>& passengers)
{
    // Copied first, because removeFromSuperview changes the view's own list during the loop.
    const auto oldSubviews = contentView()->subviews();
    for (const auto& sub : oldSubviews)
        sub->removeFromSuperview();
    auto& content = *contentView();
    for (size_t i = 0; i < passengers.size(); ++i) {
        const double top = y(55) * static_cast<double>(i);
        auto avatar = UIImageView::createWithImage(UIImage::imageNamed("userCenter_headImage"));
        avatar->setFrame(CGRectMake(x(27), top + y(9), x(35), x(35)));
        avatar->layer()->setCornerRadius(x(17));
        avatar->setClipsToBounds(true);
        content.addSubview(avatar);
        TicketRowParts::addPassengerLines(content, passengers[i], x(85), top);
        TicketRowParts::addLightLine(content, top + y(55));
    }
    // With no passengers this is 0, and the contact line starts at the top of the cell.
    const double bottom = y(55) * static_cast<double>(passengers.size());
    TicketRowParts::addLightLine(content, bottom);
    auto phone = TicketRowParts::contactLine(CGRectMake(0, bottom, DesignSpace::screenWidth(), y(45)));
    // A new label on each call: the number must be set again after refilling, and earlier copies
    // of the pointer refer to the removed label.
    m_contactField =
        ViewFactory::label(CGRectMake(x(85), y(15), x(250), y(14)), ViewFactory::bodyLabel(Palette::textMain(), 14));
    phone->addSubview(m_contactField);
    content.addSubview(phone);
}
