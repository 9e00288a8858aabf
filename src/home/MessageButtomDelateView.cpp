/*
 * Lays out the delete button and a select-all control made of a picture, a label and a button over
 * them. The button's selected state is the one record of whether everything is ticked; the picture
 * is changed beside it on a tap and in setCancle, so the two must move together. Taps leave
 * through the two blocks, and the owner does the actual deleting and row ticking.
 */
#include "home/MessageButtomDelateView.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

// Use this rather than the constructor: the buttons and picture exist only after setupUI, and
// setCancle(true) dereferences them without a check.
std::shared_ptr<MessageButtomDelateView> MessageButtomDelateView::create(CGRect frame)
{
    auto bar = std::make_shared<MessageButtomDelateView>(frame);
    bar->setupUI();
    return bar;
}

MessageButtomDelateView::MessageButtomDelateView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::whiteColor());
}

void MessageButtomDelateView::setupUI()
{
    const double W = bounds().size.width;
    ButtonStyle style;
    style.title = "删除";
    style.font = UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(15));
    style.titleColor = UIColor::whiteColor();
    style.backgroundColor = Palette::deleteRed();
    m_deleteBtn = ViewFactory::button(CGRectMake(W - 110, 0, 110, kHeight), style,
                                      weakAction(this, &MessageButtomDelateView::deleteBtnDidClick));
    addSubview(m_deleteBtn);

    m_imageView = UIImageView::create(CGRectMake(13, 16.5, 17, 17));
    m_imageView->setImage(UIImage::imageNamed("message_manager_normal"));
    addSubview(m_imageView);
    addSubview(ViewFactory::label(CGRectMake(34, 16.5, 100, 17),
                                  LabelStyle{UIFont::systemFontOfSize(15), Palette::textMain()}, "全选"));

    // This button has no title or image of its own. It is added last, so it lies over the picture
    // and the start of the label and takes taps from 13 to 65 across.
    m_seletedAllBtn = UIButton::create(CGRectMake(13, 17.5, 52, 15));
    m_seletedAllBtn->setImageEdgeInsets(UIEdgeInsetsMake(0, 0, 0, 10));
    m_seletedAllBtn->addTarget(weakAction(this, &MessageButtomDelateView::selectedBtnDidClick),
                               UIControlEventTouchUpInside);
    addSubview(m_seletedAllBtn);
}

void MessageButtomDelateView::deleteBtnDidClick(UIButton*)
{
    if (deletatebBlock)
        deletatebBlock();
}

void MessageButtomDelateView::selectedBtnDidClick(UIButton* sender)
{
    if (!sender)
        return;
    // The state flips first, so the picture and the block both get the new value.
    sender->setSelected(!sender->isSelected());
    m_imageView->setImage(
        UIImage::imageNamed(sender->isSelected() ? "message_manager_selected" : "message_manager_normal"));
    if (selectedAllBlock)
        selectedAllBlock(sender->isSelected());
}

void MessageButtomDelateView::setCancle(bool cancel)
{
    if (!cancel)
        return;
    // Only the display is reset here: selectedAllBlock is not called, so the rows' own ticks are
    // left as they are.
    m_imageView->setImage(UIImage::imageNamed("message_manager_normal"));
    m_seletedAllBtn->setSelected(false);
}
