/*
 * Dims a card and carries a round button whose selected state is the card's mark. create builds
 * the overlay first and adds the button afterwards, because the button's action refers weakly to
 * an overlay that a shared_ptr already owns. A tap flips the mark and passes the new state with
 * the stored index path to the delegate.
 */
#include "home/FavoriteOverlayView.h"

#include "UIButton.h"
#include "UIImage.h"
#include "WeakSelf.h"
#include "ui/Palette.h"

std::shared_ptr<FavoriteOverlayView> FavoriteOverlayView::create(CGRect frame)
{
    auto overlay = std::make_shared<FavoriteOverlayView>(frame);
    overlay->setupUI();
    return overlay;
}

FavoriteOverlayView::FavoriteOverlayView(CGRect frame) : UIView(frame), m_indexPath(0, 0)
{
    setBackgroundColor(Palette::overlayDimBlack());
}

void FavoriteOverlayView::setupUI()
{
    m_selectBtn = UIButton::create(CGRectMake(0, 0, kButtonSide, kButtonSide));
    m_selectBtn->setBackgroundImage(UIImage::imageNamed("MyFavorite_Unselected"), UIControlStateNormal);
    m_selectBtn->setBackgroundImage(UIImage::imageNamed("MyFavorite_Selected"), UIControlStateSelected);
    m_selectBtn->addTarget(weakAction(this, &FavoriteOverlayView::selectButtonClicked), UIControlEventTouchUpInside);
    addSubview(m_selectBtn);
    // Sets the same frame again only to centre the button, which did not exist when the frame was
    // first given.
    setFrame(frame());
}

void FavoriteOverlayView::clear()
{
    if (m_selectBtn)
        m_selectBtn->setSelected(false);
}

void FavoriteOverlayView::setFrame(CGRect frame)
{
    UIView::setFrame(frame);
    // The button is null until setupUI has run. On a card of 172 by 220 its centre lands at 86,
    // 110.
    if (m_selectBtn)
        m_selectBtn->setCenter(CGPointMake(frame.size.width / 2, frame.size.height / 2));
}

void FavoriteOverlayView::selectButtonClicked(UIButton* sender)
{
    if (!sender)
        return;
    // Flipped before the report, so the delegate receives the new state. If the delegate is gone,
    // the mark still changes.
    sender->setSelected(!sender->isSelected());
    if (auto listener = delegate())
        listener->overlayView(this, m_indexPath, sender->isSelected());
}
