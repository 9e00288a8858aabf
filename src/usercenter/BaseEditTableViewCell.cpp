/*
 * Stacks a white content view over a red delete button and moves the upper layer sideways to show
 * or hide the lower one. Swipes and the button's tap find their row by climbing the view tree from
 * the view that received them. Swiping and selecting both end in the same animated slide, while a
 * tap on the button passes the row and its stored index path to the delegate.
 */
#include "usercenter/BaseEditTableViewCell.h"

#include "UIButton.h"
#include "UISwipeGestureRecognizer.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

BaseEditTableViewCell::BaseEditTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    const double W = DesignSpace::screenWidth();
    auto deleteStyle = ViewFactory::textButton("删除", UIColor::whiteColor(), 15);
    deleteStyle.backgroundColor = Palette::deleteRed();
    // The actions find their row through the view tree, so they hold no reference to it.
    m_deleteButton =
        ViewFactory::button(CGRectMake(W - kDeleteWidth, 0, kDeleteWidth, 44), deleteStyle, [](UIControl* sender) {
            if (auto* row = owningRow(sender))
                row->deleteClicked();
        });
    contentView()->addSubview(m_deleteButton);
    m_customContentView = UIView::create(CGRectMake(0, 0, W, 44));
    m_customContentView->setBackgroundColor(UIColor::whiteColor());
    // The direction is captured by value, because the loop variable is gone by the time a swipe
    // arrives.
    for (bool left : {true, false}) {
        auto swipe = UISwipeGestureRecognizer::create([left](UIGestureRecognizer* recognizer) {
            if (auto* row = owningRow(recognizer ? recognizer->view() : nullptr))
                row->handleSwipe(left);
        });
        swipe->setDirection(left ? UISwipeGestureRecognizerDirectionLeft : UISwipeGestureRecognizerDirectionRight);
        m_customContentView->addGestureRecognizer(swipe);
    }
    // Added after the button, so it lies on top and hides the button until it slides away.
    contentView()->addSubview(m_customContentView);
}

BaseEditTableViewCell* BaseEditTableViewCell::owningRow(UIView* view)
{
    for (UIView* current = view; current; current = current->superview())
        if (auto* row = dynamic_cast<BaseEditTableViewCell*>(current))
            return row;
    return nullptr;
}

void BaseEditTableViewCell::updateCellWithHeight(double height)
{
    const double W = DesignSpace::screenWidth();
    m_deleteButton->setFrame(CGRectMake(W - kDeleteWidth, 0, kDeleteWidth, height));
    m_customContentView->setFrame(CGRectMake(0, 0, W, height));
}

void BaseEditTableViewCell::slideTo(double x)
{
    // Held weakly, so the animation does not keep the view alive. Only x changes; the height set
    // by updateCellWithHeight stays.
    std::weak_ptr<UIView> content = m_customContentView;
    UIView::animateWithDuration(kSlideDuration, [content, x] {
        if (auto view = content.lock()) {
            CGRect frame = view->frame();
            frame.origin.x = x;
            view->setFrame(frame);
        }
    });
}

void BaseEditTableViewCell::handleSwipe(bool left)
{
    // A left swipe moves the content to x = -60, which uncovers the 60 points at the right end.
    slideTo(left ? -kDeleteWidth : 0);
    m_editStatus = left ? 1 : 0;
}

void BaseEditTableViewCell::resetCustomContentViewPosition()
{
    slideTo(0);
}

void BaseEditTableViewCell::setSelected(bool selected, bool animated)
{
    UITableViewCell::setSelected(selected, animated);
    // Deselecting leaves the content where it is.
    if (selected)
        resetCustomContentViewPosition();
}

void BaseEditTableViewCell::deleteClicked()
{
    if (auto delegate = m_delegate.lock())
        delegate->editTableViewCell(this, m_indexPath);
}
