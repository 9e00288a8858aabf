#pragma once

#include "UIGeometry.h"

class UIScrollView;

// What a scroll view tells its delegate as it scrolls; every operation is optional.
class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;
    // Every change of the content offset (drags, deceleration, animations and code).
    virtual void scrollViewDidScroll(UIScrollView* scrollView) { (void)scrollView; }
    virtual void scrollViewWillBeginDragging(UIScrollView* scrollView) { (void)scrollView; }
    // The finger lifted; the offset may still move to `*targetContentOffset`, which the delegate may change.
    virtual void scrollViewWillEndDragging(UIScrollView* scrollView, CGPoint velocity, CGPoint* targetContentOffset)
    {
        (void)scrollView;
        (void)velocity;
        (void)targetContentOffset;
    }
    // `decelerate`: the view keeps moving (momentum, paging or bouncing back) after the finger lifted.
    virtual void scrollViewDidEndDragging(UIScrollView* scrollView, bool decelerate)
    {
        (void)scrollView;
        (void)decelerate;
    }
    virtual void scrollViewWillBeginDecelerating(UIScrollView* scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDecelerating(UIScrollView* scrollView) { (void)scrollView; }
    // An animated setContentOffset or scrollRectToVisible arrived.
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView* scrollView) { (void)scrollView; }
};
