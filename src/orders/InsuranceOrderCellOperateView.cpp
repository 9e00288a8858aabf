/*
 * Builds the row of buttons under an order and passes each press on to a delegate. The tab given
 * at construction decides the list of actions; setupUI turns the first two into buttons, and
 * handlerOf picks the method each one calls. A press runs that method, which hands the delegate
 * this view and the stored index path. The index path must therefore be set again whenever the
 * view serves another row.
 */
#include "orders/InsuranceOrderCellOperateView.h"

#include "CALayer.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UILabel.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

std::shared_ptr<InsuranceOrderCellOperateView> InsuranceOrderCellOperateView::create(CGRect frame,
                                                                                     InsuranceOrderTab tab)
{
    // The buttons are made here and not in the constructor, so an object built through the
    // constructor alone has an empty bar.
    auto view = std::make_shared<InsuranceOrderCellOperateView>(frame, tab);
    view->setupUI();
    return view;
}

InsuranceOrderCellOperateView::InsuranceOrderCellOperateView(CGRect frame, InsuranceOrderTab tab)
    : UIView(frame), m_tab(tab)
{
    setBackgroundColor(UIColor::whiteColor());
}

std::shared_ptr<UIButton>
InsuranceOrderCellOperateView::buttonWithFrame(CGRect frame, const UIColor& backgroundColor, const UIColor& titleColor,
                                               const std::string& title,
                                               void (InsuranceOrderCellOperateView::*action)())
{
    auto button = UIButton::create(frame);
    button->setBackgroundColor(backgroundColor);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(titleColor, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    button->layer()->setCornerRadius(4);
    button->layer()->setMasksToBounds(true);
    // The action is bound through weakAction, while addSubview below puts the button under this
    // view; the returned pointer lets setupUI style it further.
    button->addTarget(weakAction(this, action), UIControlEventTouchUpInside);
    addSubview(button);
    return button;
}

void InsuranceOrderCellOperateView::setupUI()
{
    const double W = DesignSpace::screenWidth();
    auto line = UIView::create(CGRectMake(10, 0, W - 20, 1));
    line->setBackgroundColor(Palette::separatorGrey());
    line->setAlpha(0.7);
    addSubview(line);
    // Both buttons are 84 wide with 20 points between them and at the right edge. On a width of
    // 375 the right one spans 271 to 355 and the left one 167 to 251.
    const CGRect right = CGRectMake(W - 104, 8, 84, 35);
    const CGRect left = CGRectMake(W - 104 - 104, 8, 84, 35);
    const UIColor blue = Palette::themeBlue();
    const UIColor dark = Palette::textMain();
    const auto actions = InsuranceOrderStatus::actionsOfTab(m_tab);
    // The size is tested before each index, so a tab with no action leaves both pointers null and
    // one with a single action fills only the right place. Actions after the second get no button.
    if (!actions.empty())
        m_rightButton = buttonWithFrame(right, blue, UIColor::whiteColor(),
                                        InsuranceOrderStatus::actionTitle(actions[0]), handlerOf(actions[0]));
    if (actions.size() > 1)
        m_leftButton = buttonWithFrame(left, UIColor::whiteColor(), dark, InsuranceOrderStatus::actionTitle(actions[1]),
                                       handlerOf(actions[1]));
    // Only the left button needs an outline: it is white on the bar's white background.
    if (m_leftButton) {
        m_leftButton->layer()->setBorderWidth(0.5);
        m_leftButton->layer()->setBorderColor(Palette::textPlaceholder());
    }
}

void (InsuranceOrderCellOperateView::*InsuranceOrderCellOperateView::handlerOf(InsuranceOrderAction action))()
{
    switch (action) {
    case InsuranceOrderAction::Pay:
        return &InsuranceOrderCellOperateView::payForOrder;
    case InsuranceOrderAction::Change:
        return &InsuranceOrderCellOperateView::editInsuranceOrder;
    case InsuranceOrderAction::ViewPolicy:
        return &InsuranceOrderCellOperateView::reviewInsuranceOrder;
    case InsuranceOrderAction::Surrender:
    case InsuranceOrderAction::BuyAgain:
        // One delegate call for both; the cell tells them apart by its tab.
        return &InsuranceOrderCellOperateView::returnOrder;
    }
    // Reached only by a value outside the enumerators above; the function must still return a
    // handler.
    return &InsuranceOrderCellOperateView::returnOrder;
}

void InsuranceOrderCellOperateView::payForOrder()
{
    // The delegate is held weakly, so a press after it has gone does nothing. The same holds for
    // the three handlers below.
    if (auto delegate = m_delegate.lock())
        delegate->insuranceOrderCellOperateViewPayInsuranceOrderAtIndexPath(this, m_indexPath);
}

void InsuranceOrderCellOperateView::editInsuranceOrder()
{
    if (auto delegate = m_delegate.lock())
        delegate->insuranceOrderCellOperateViewEditInsuranceOrderAtIndexPath(this, m_indexPath);
}

void InsuranceOrderCellOperateView::reviewInsuranceOrder()
{
    if (auto delegate = m_delegate.lock())
        delegate->insuranceOrderCellOperateViewReviewInsuranceOrderAtIndexPath(this, m_indexPath);
}

void InsuranceOrderCellOperateView::returnOrder()
{
    if (auto delegate = m_delegate.lock())
        delegate->insuranceOrderCellOperateViewReturnInsuranceOrderAtIndexPath(this, m_indexPath);
}
