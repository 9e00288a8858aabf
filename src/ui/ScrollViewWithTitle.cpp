/*
 * Joins a title strip to a horizontal scroll view whose pages are each as wide as this view. A tap
 * arrives in orderTypeView, which moves the page, while setSelecteIndex also has to move the
 * strip; both end by telling the delegate. setTitles must run before a page can be shown, and the
 * pages are laid out from the bounds at that moment.
 */
#include "ui/ScrollViewWithTitle.h"

#include "UIScrollView.h"
#include "UIViewController.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

#include <cmath>

std::shared_ptr<ScrollViewWithTitle> ScrollViewWithTitle::create(CGRect frame, double titleHeight)
{
    return std::make_shared<ScrollViewWithTitle>(frame, titleHeight);
}

ScrollViewWithTitle::ScrollViewWithTitle(CGRect frame, double titleHeight) : UIView(frame), m_titleHeight(titleHeight)
{
}

void ScrollViewWithTitle::setTitles(const std::vector<std::string>& titles,
                                    const std::vector<std::shared_ptr<UIView>>& views)
{
    const double W = bounds().size.width, H = bounds().size.height, T = m_titleHeight;
    // setTitles can be called again: the old strip and scroll view leave the view tree before new
    // ones take their place.
    if (m_titleView)
        m_titleView->removeFromSuperview();
    if (m_scrollView)
        m_scrollView->removeFromSuperview();
    // The concrete type is needed because `self` is passed as two different delegate interfaces.
    // The strip keeps it only weakly, so it does not own its parent.
    auto self = std::static_pointer_cast<ScrollViewWithTitle>(sharedView());

    m_titleView = ScrollTitleView::create(CGRectMake(0, 0, W, T), titles);
    // create() has already placed an indicator under title 0, so this call resizes it.
    m_titleView->setIndicatorFitToTitleSize(true);
    m_titleView->setDelegate(self);
    m_titleView->setTitleFont(UIFont::systemFontOfSize(14));
    m_titleView->setBackgroundColor(UIColor::whiteColor());
    m_titleView->setNormalTitleColor(UIColor::blackColor(), Palette::themeBlue());
    addSubview(m_titleView);

    m_scrollView = UIScrollView::create(CGRectMake(0, T, W, H - T));
    // One page width per view: three views at W = 375 make the content 1125 wide.
    m_scrollView->setContentSize({W * static_cast<double>(views.size()), H - T});
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setDelegate(self);
    m_scrollView->setScrollEnabled(false);
    for (size_t i = 0; i < views.size(); ++i) {
        views[i]->setFrame(CGRectMake(W * static_cast<double>(i), 0, W, H - T));
        m_scrollView->addSubview(views[i]);
    }
    addSubview(m_scrollView);
}

void ScrollViewWithTitle::setTitles(const std::vector<std::string>& titles,
                                    const std::vector<std::shared_ptr<UIViewController>>& viewControllers)
{
    std::vector<std::shared_ptr<UIView>> views;
    // Just the views are passed on; this class keeps no reference to the controllers.
    for (const auto& controller : viewControllers)
        views.push_back(controller->view());
    setTitles(titles, views);
}

void ScrollViewWithTitle::showPage(long index)
{
    if (m_scrollView)
        m_scrollView->setContentOffset({bounds().size.width * static_cast<double>(index), 0}, false);
}

void ScrollViewWithTitle::tellDelegate(long index)
{
    if (auto delegate = m_delegate.lock())
        delegate->didSelectViewAtIndex(index);
}

void ScrollViewWithTitle::setSelecteIndex(long index)
{
    showPage(index);
    // The strip's setIndex does not call back, so the delegate hears of the change once, from the
    // line below.
    if (m_titleView)
        m_titleView->setIndex(index);
    tellDelegate(index);
}

void ScrollViewWithTitle::orderTypeView(ScrollTitleView*, long didClickedButtonAtIndex)
{
    // Tags start at 1 and pages at 0: tag 3 shows page 2. The strip has already moved its own
    // selection.
    showPage(didClickedButtonAtIndex - 1);
    tellDelegate(didClickedButtonAtIndex - 1);
}

void ScrollViewWithTitle::scrollViewDidEndDecelerating(UIScrollView* scrollView)
{
    const double width = bounds().size.width;
    if (!scrollView || width <= 0)
        return;
    // Rounds to the nearest page: an offset of 749.6 at width 375 is 1.999, so page 2. The width
    // test above rules out a division by zero.
    const long index = std::lround(scrollView->contentOffset().x / width);
    if (m_titleView)
        m_titleView->setIndex(index);
    tellDelegate(index);
}
