/*
 * Builds a cell as a stack of full-size views: an optional background, a selected background
 * present only while needed, and the content view in front. The selection and highlight setters
 * both go through updateSelectionBackground, which adds or removes the middle view. On layout, the
 * attached views are refitted to the cell's bounds.
 */
#include "UICollectionViewCell.h"

std::shared_ptr<UICollectionViewCell> UICollectionViewCell::create(CGRect frame)
{
    return std::make_shared<UICollectionViewCell>(frame);
}

UICollectionViewCell::UICollectionViewCell(CGRect frame) : UICollectionReusableView(frame)
{
    m_contentView = UIView::create(bounds());
    m_contentView->setBackgroundColor(UIColor::clearColor());
    m_contentView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(m_contentView);
}

void UICollectionViewCell::setBackgroundView(std::shared_ptr<UIView> view)
{
    // Sized before the move below, which leaves the local pointer empty; null skips this step.
    if (view)
        view->setFrame(bounds());
    replaceSlotView(m_backgroundView, std::move(view), SlotPlacement::Back);
}

void UICollectionViewCell::setSelectedBackgroundView(std::shared_ptr<UIView> view)
{
    // The new view starts detached, so this call is what shows it at once on an already selected
    // cell.
    if (replaceSlotView(m_selectedBackgroundView, std::move(view), SlotPlacement::Detached))
        updateSelectionBackground();
}

void UICollectionViewCell::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    updateSelectionBackground();
}

void UICollectionViewCell::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    updateSelectionBackground();
}

void UICollectionViewCell::updateSelectionBackground()
{
    if (!m_selectedBackgroundView)
        return;
    // Either flag is enough: if selected is set and highlighted then cleared, the view stays.
    const bool show = m_selected || m_highlighted;
    if (!show) {
        m_selectedBackgroundView->removeFromSuperview();
        return;
    }
    if (m_selectedBackgroundView->superview() != this) {
        // Above the background, below the content: [background, content] takes index 1, [content]
        // alone takes 0.
        const long index = m_backgroundView && m_backgroundView->superview() == this ? 1 : 0;
        insertSubviewAtIndex(m_selectedBackgroundView, index);
    }
    m_selectedBackgroundView->setFrame(bounds());
}

void UICollectionViewCell::prepareForReuse()
{
    // Uses the virtual setters, so subclass overrides see the reset too.
    setSelected(false);
    setHighlighted(false);
}

void UICollectionViewCell::layoutSubviews()
{
    m_contentView->setFrame(bounds());
    if (m_backgroundView)
        m_backgroundView->setFrame(bounds());
    if (m_selectedBackgroundView && m_selectedBackgroundView->superview() == this)
        m_selectedBackgroundView->setFrame(bounds());
}
