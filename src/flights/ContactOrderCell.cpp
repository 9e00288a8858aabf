/*
 * Rebuilds the whole row from a passenger list: the old subviews go, then come either one add
 * button or a line per passenger with a further add button, and last the contact field. Taps and
 * the finished phone text leave through the three blocks, each of which may be unset. The cell
 * keeps no copy of the passengers, so its owner changes the list and configures the cell again.
 * Height and layout are worked out separately and have to be changed together.
 */
#include "flights/ContactOrderCell.h"

#include "flights/TicketRowParts.h"

#include "UIButton.h"
#include "UIImage.h"
#include "UITextField.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;
using DesignSpace::y;

namespace {
// Added to a passenger's index to make the remove button's tag, and subtracted again when it is
// tapped.
constexpr long kRemoveTagBase = 300;
}

ContactOrderCell::ContactOrderCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
}

// Must agree with the offsets in addContactViewWithContactArr. In design units, two passengers
// give 55 * 2 + 80 = 190: lines down to 110, the add button's strip to 145, and the contact line
// to 190. With no passengers it is 45 for the button and 45 for the contact line.
double ContactOrderCell::getCellHeightWithContactArr(const std::vector<CommonVisitorInfoModel>& passengers)
{
    // The row holds its contact line whole: 5 more than the line's top plus its 40 visible points.
    return passengers.empty() ? y(90) : y(55 * static_cast<double>(passengers.size()) + 80);
}

void ContactOrderCell::addContactViewWithContactArr(const std::vector<CommonVisitorInfoModel>& passengers)
{
    // A copy of the list, since removing a view changes the content view's own list during the
    // loop.
    const auto oldSubviews = contentView()->subviews();
    for (const auto& sub : oldSubviews)
        sub->removeFromSuperview();
    auto& content = *contentView();
    const double W = DesignSpace::screenWidth();
    if (passengers.empty()) {
        auto add = ViewFactory::button(CGRectMake(x(15), 0, W - x(30), y(45)),
                                       ViewFactory::textButton(" 添加乘机人(成人,儿童)", Palette::themeBlue(), 14),
                                       weakAction(this, &ContactOrderCell::addContacteBtnClick));
        add->setImage(UIImage::imageNamed("air_add_contact"), UIControlStateNormal);
        add->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
        content.addSubview(add);
        TicketRowParts::addLightLine(content, y(45));
        content.addSubview(createPhoneviewWithFrame(CGRectMake(0, y(45), W, y(45))));
        return;
    }
    const double n = static_cast<double>(passengers.size());
    for (size_t i = 0; i < passengers.size(); ++i) {
        const double top = y(55) * static_cast<double>(i);
        auto remove = UIButton::create(CGRectMake(x(16), top + y(15), x(25), x(25)));
        remove->setImage(UIImage::imageNamed("air_sub_contact"), UIControlStateNormal);
        // The index is fixed at build time. After a removal the row has to be configured again, or
        // the later buttons would report positions one too high.
        remove->setTag(kRemoveTagBase + static_cast<long>(i));
        remove->addTarget(weakAction(this, &ContactOrderCell::deleteContacteBtnClick), UIControlEventTouchUpInside);
        content.addSubview(remove);
        TicketRowParts::addPassengerLines(content, passengers[i], x(45), top);
        TicketRowParts::addLightLine(content, top + y(55));
    }
    content.addSubview(ViewFactory::button(CGRectMake(x(300), y(55) * n, x(75), y(35)),
                                           ViewFactory::textButton("继续添加", Palette::themeBlue(), 14),
                                           weakAction(this, &ContactOrderCell::addContacteBtnClick)));
    TicketRowParts::addLightLine(content, y(55) * n + y(35));
    content.addSubview(createPhoneviewWithFrame(CGRectMake(0, y(55) * n + y(35), W, y(45))));
}

// Makes a new field on every rebuild and puts no number into it, so the owner has to set the text
// again through contactField() after configuring the row.
std::shared_ptr<UIView> ContactOrderCell::createPhoneviewWithFrame(CGRect frame)
{
    m_phoneView = TicketRowParts::contactLine(frame);
    m_contactField = ViewFactory::textField(CGRectMake(x(85), y(15), x(250), y(16)), "用于接收通知", weakSelf(this));
    m_contactField->setTextColor(Palette::textMain());
    m_contactField->setFont(ViewFactory::font(14));
    m_contactField->setKeyboardType(UIKeyboardType::NumberPad);
    m_phoneView->addSubview(m_contactField);
    return m_phoneView;
}

void ContactOrderCell::addContacteBtnClick()
{
    if (pushContactBlock)
        pushContactBlock();
}

void ContactOrderCell::deleteContacteBtnClick(UIButton* button)
{
    // Turns the tag back into the list position: tag 302 reports passenger 2, counted from zero.
    if (button && subContactBlock)
        subContactBlock(button->tag() - kRemoveTagBase);
}

// The number is handed over when editing ends, not at each keystroke, so text still being typed
// has not reached the owner.
void ContactOrderCell::textFieldDidEndEditing(UITextField* textField)
{
    if (textField && contactPhoneBlock)
        contactPhoneBlock(textField->text());
}

bool ContactOrderCell::textFieldShouldReturn(UITextField* textField)
{
    // Giving up first responder ends the editing, which in turn brings the text to
    // textFieldDidEndEditing.
    if (textField)
        textField->resignFirstResponder();
    return false;
}
