/*
 * Builds the receipt cell and switches it between its two states, receipt wanted or not. Both
 * lower parts are created once and occupy the same area below the title row, so
 * changeCellSubviewsWithIsSelect shows one and hides the other. A flip of the switch goes through
 * that same method before the owner is told by changeReceipt. The edit flag decides whether the
 * switch or a plain text is shown, and whether a tap on the address counts.
 */
#include "flights/SelectReceiptCell.h"

#include "flights/TicketRowParts.h"

#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UISwitch.h"
#include "UITapGestureRecognizer.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;
using DesignSpace::y;

namespace {
constexpr const char* kNoAddressText = "选择邮寄地址";
}

SelectReceiptCell::SelectReceiptCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
}

// Use this rather than the constructor alone: the subviews are made in layoutAllSubViews, and its
// weak actions need an object already owned by a shared_ptr.
std::shared_ptr<SelectReceiptCell> SelectReceiptCell::create()
{
    auto cell = std::make_shared<SelectReceiptCell>(UITableViewCellStyle::Default, kIdentifier);
    cell->layoutAllSubViews();
    return cell;
}

// When on, the title row of 40 and the address part of 183 make 223, which fits into 224.
double SelectReceiptCell::getCellHeightWithSelectReceipt(bool on)
{
    return on ? y(224) : y(135);
}

void SelectReceiptCell::layoutAllSubViews()
{
    const double W = DesignSpace::screenWidth();
    auto& content = *contentView();
    content.setBackgroundColor(UIColor::whiteColor());
    content.addSubview(ViewFactory::label(CGRectMake(x(17), 0, x(200), y(40)),
                                          ViewFactory::bodyLabel(Palette::textMain(), 14), "报销发票"));
    m_switView = UISwitch::create(CGRectZero);
    m_switView->setOnTintColor(Palette::themeBlue());
    // A UISwitch has its own fixed size, so it is created with an empty frame and measured. Taking
    // half its height from y(20) centres it in the row of 40: a height of 31 at scale 1 puts the
    // top at 4.5.
    const CGSize switchSize = m_switView->frame().size;
    m_switView->setFrame(CGRectMake(x(310), y(20) - switchSize.height / 2, switchSize.width, switchSize.height));
    m_switView->addTarget(weakAction(this, &SelectReceiptCell::changeReceiptSwitch), UIControlEventValueChanged);
    content.addSubview(m_switView);
    m_isNeedLab = ViewFactory::label(CGRectMake(x(260), 0, x(105), y(40)),
                                     ViewFactory::bodyLabel(Palette::themeBlue(), 14, NSTextAlignment::Right));
    content.addSubview(m_isNeedLab);
    TicketRowParts::addLightLine(content, y(40));

    m_sendLab = ViewFactory::label(CGRectMake(x(17), y(54), x(300), 0), ViewFactory::bodyLabel(Palette::textMain(), 14),
                                   "发票寄送说明:\n客票在航班起飞7日后将无法打印行程单");
    ViewFactory::setLineSpacing(*m_sendLab, 10);
    content.addSubview(m_sendLab);

    // Starts at y(40), over m_sendLab, and is hidden at first to match a receipt that is not
    // wanted.
    m_sendReceipt = UIView::create(CGRectMake(0, y(40), W, y(183)));
    m_sendReceipt->setHidden(true);
    m_sendReceipt->addSubview(ViewFactory::label(CGRectMake(x(17), 0, x(200), y(40)),
                                                 ViewFactory::bodyLabel(Palette::textMain(), 14), "邮寄地址"));
    m_addressLab = ViewFactory::label(CGRectMake(x(140), 0, x(203), y(40)),
                                      ViewFactory::bodyLabel(Palette::textPlaceholder(), 14, NSTextAlignment::Right),
                                      kNoAddressText);
    // UILabel ignores touches by default; without this the recognizer would never fire.
    m_addressLab->setUserInteractionEnabled(true);
    m_addressLab->addGestureRecognizer(
        UITapGestureRecognizer::create(weakAction(this, &SelectReceiptCell::pushAddressWithTap)));
    m_sendReceipt->addSubview(m_addressLab);
    auto arrow = UIImageView::createWithImage(UIImage::imageNamed("userCenter_rightIcon"));
    arrow->setFrame(CGRectMake(W - 22, y(15), 6, 10));
    m_sendReceipt->addSubview(arrow);
    TicketRowParts::addLightLine(*m_sendReceipt, y(40));
    auto note = ViewFactory::label(CGRectMake(x(17), y(54), x(334), 0), ViewFactory::bodyLabel(Palette::textMain(), 14),
                                   "发票寄送说明:\n航班起飞后5日送达，法定节假日顺延。收到行程单及发票后，请妥善保管，"
                                   "丢失或损坏无法补开。如退票Travonix将协助航空公司收回行程单及相关发票。");
    ViewFactory::setLineSpacing(*note, 10);
    m_sendReceipt->addSubview(note);
    content.addSubview(m_sendReceipt);
}

// Call setIsEdit first: it merely stores the flag, and the switch and the text "需要" or "不需要" pick
// it up here.
void SelectReceiptCell::changeCellSubviewsWithIsSelect(bool on)
{
    m_sendLab->setHidden(on);
    m_sendReceipt->setHidden(!on);
    // Setting the state from code sends no value-changed event, so this does not run
    // changeReceiptSwitch again.
    m_switView->setOn(on, false);
    m_isNeedLab->setText(on ? "需要" : "不需要");
    m_switView->setHidden(!m_isEdit);
    m_isNeedLab->setHidden(m_isEdit);
}

// An empty address brings the prompt text back, which matters when a cell showed another address
// before.
void SelectReceiptCell::setMailingLabWithDetailAddress(const std::string& address)
{
    m_addressLab->setText(address.empty() ? kNoAddressText : address);
}

void SelectReceiptCell::pushAddressWithTap()
{
    // The callback is tested because calling an empty std::function throws.
    if (m_isEdit && pushAddress)
        pushAddress();
}

// The cell is updated before the callback, so the owner finds it in its new state. The row height
// is not changed here; it comes from getCellHeightWithSelectReceipt.
void SelectReceiptCell::changeReceiptSwitch()
{
    const bool on = m_switView->isOn();
    changeCellSubviewsWithIsSelect(on);
    if (changeReceipt)
        changeReceipt(on);
}
