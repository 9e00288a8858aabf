/*
 * Draws one message row and edits its tick. The owner binds a message with
 * updateSubViewsWithMessageModel and switches the layout with setIsEdting; the two are
 * independent, so a reused cell needs both brought up to date. The cell shares the message object
 * with its owner, which is how a tap on the tick becomes visible outside the cell.
 */
#include "home/MessageTableCell.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::fontSizeByHeight;
using DesignSpace::x;
using DesignSpace::y;

namespace {

// These three are plain points, not passed through x() or y() like the sizes around them.
constexpr double kCellTitleWidth = 200;
constexpr double kCellDateWidth = 100;
constexpr double kCellTouchMargin = 15;

} // namespace

std::shared_ptr<MessageTableCell> MessageTableCell::create(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<MessageTableCell>(reuseIdentifier);
    cell->setupUI();
    return cell;
}

MessageTableCell::MessageTableCell(const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::Default, reuseIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    setBackgroundColor(UIColor::clearColor());
}

void MessageTableCell::setupUI()
{
    const double W = DesignSpace::screenWidth();
    contentView()->setBackgroundColor(UIColor::clearColor());
    auto card = UIView::create(CGRectMake(0, 0, W - x(20), y(80)));
    card->setBackgroundColor(Palette::messageCardWhite());
    contentView()->addSubview(card);

    m_titleLab = ViewFactory::label(
        CGRectMake(x(13), y(13), kCellTitleWidth, y(14)),
        LabelStyle{UIFont::systemFontOfSize(fontSizeByHeight(14)), Palette::textMain(), NSTextAlignment::Left, 1});
    m_contentLab = ViewFactory::label(
        CGRectMake(x(13), y(35), x(322), y(30)),
        LabelStyle{UIFont::systemFontOfSize(fontSizeByHeight(12)), UIColor::blackColor(), NSTextAlignment::Left, 0});
    m_timeLab = ViewFactory::label(
        CGRectMake(x(280), y(13), kCellDateWidth, y(10)),
        LabelStyle{UIFont::systemFontOfSize(fontSizeByHeight(10)), UIColor::blackColor(), NSTextAlignment::Left, 1});
    card->addSubview(m_titleLab);
    card->addSubview(m_contentLab);
    card->addSubview(m_timeLab);

    // Half the leftover height centres the tick on the card: a height of 80 and a side of 17 give
    // a top of 31.5.
    const double side = x(17);
    m_chooseBtn = UIButton::create(CGRectMake(x(6), (y(80) - side) / 2, side, side));
    m_chooseBtn->setImage(UIImage::imageNamed("message_manager_normal"), UIControlStateNormal);
    m_chooseBtn->setImage(UIImage::imageNamed("message_manager_selected"), UIControlStateSelected);
    // Negative insets enlarge the touch area beyond the picture, so a 17-point tick reacts over 47
    // points each way.
    m_chooseBtn->setHitTestEdgeInsets(
        UIEdgeInsetsMake(-kCellTouchMargin, -kCellTouchMargin, -kCellTouchMargin, -kCellTouchMargin));
    // Hidden to match m_isEdting, which starts false.
    m_chooseBtn->setHidden(true);
    m_chooseBtn->addTarget(weakAction(this, &MessageTableCell::chooseBtnDidClick), UIControlEventTouchUpInside);
    contentView()->addSubview(m_chooseBtn);
}

void MessageTableCell::updateSubViewsWithMessageModel(const std::shared_ptr<MessageModel>& model)
{
    // The pointer is kept, not a copy, so later ticks reach the owner's object. A null model
    // blanks the texts and the tick, leaving nothing from the row shown before.
    m_model = model;
    m_titleLab->setText(model ? model->maintitle.value_or("") : "");
    m_contentLab->setText(model ? model->pushcontent.value_or("") : "");
    m_timeLab->setText(model ? model->shownDate() : "");
    m_chooseBtn->setSelected(model && model->isSelected);
}

void MessageTableCell::setIsEdting(bool editing)
{
    m_isEdting = editing;
    m_chooseBtn->setHidden(!editing);
    // Positions are set to fixed values, not shifted from the current ones, so repeating a call
    // with the same flag changes nothing.
    const double left = editing ? x(29) : x(13);
    const CGRect title = m_titleLab->frame();
    m_titleLab->setFrame(CGRectMake(left, title.origin.y, title.size.width, title.size.height));
    const CGRect content = m_contentLab->frame();
    // The text starts 16 further right (29 instead of 13) and gets 16 narrower, so its right edge
    // stays at 335 in design units.
    m_contentLab->setFrame(CGRectMake(left, content.origin.y, editing ? x(322 - 16) : x(322), content.size.height));
    const CGRect date = m_timeLab->frame();
    // While editing, the date starts its own width short of the screen width: 275 on a 375-point
    // screen.
    const double dateX = editing ? DesignSpace::screenWidth() - date.size.width : x(280);
    m_timeLab->setFrame(CGRectMake(dateX, date.origin.y, date.size.width, date.size.height));
}

void MessageTableCell::chooseBtnDidClick(UIButton* sender)
{
    if (!sender)
        return;
    sender->setSelected(!sender->isSelected());
    // The model is updated before the block below runs, so the owner already sees the row as
    // unticked.
    if (m_model)
        m_model->isSelected = sender->isSelected();
    // One unticked row is enough to end "all selected"; ticking a row reports nothing.
    if (!sender->isSelected() && cancleAllSelectedBlock)
        cancleAllSelectedBlock();
}
