/*
 * Declares a view that owns its timer and list of pictures but refers weakly to its scroll view,
 * page dots and delegate. Build it through create, then give it a delegate and pictures; the timer
 * already runs by then. The scroll callbacks and the timer both write the current page, which a
 * tap then uses to pick the reported item.
 */
#pragma once

#include "UIScrollViewDelegate.h"
#include "UIView.h"
#include "catalogue/AdvertisementViewDlegate.h"
#include "catalogue/CircleImageModel.h"

#include <memory>
#include <vector>

class NSTimer;
class UIPageControl;
class UIScrollView;
class UITapGestureRecognizer;

// The banner carousel: full-width pictures swiped page by page with page dots, advancing by itself
// every 3.0 seconds, reporting a tap on a picture to its delegate.
class AdvertisementView : public UIView, public UIScrollViewDelegate {
public:
    static constexpr double kInterval = 3.0;
    // Picture tags count up from here: the first is 100, the third 102.
    static constexpr long kPageTagBase = 100;

    static std::shared_ptr<AdvertisementView> create(CGRect frame);
    // Sets the frame and nothing more; the subviews and timer come from create.
    explicit AdvertisementView(CGRect frame);
    ~AdvertisementView() override;

    void setImageArray(const std::vector<CircleImageModel>& imageArray);
    const std::vector<CircleImageModel>& imageArray() const { return m_imageArray; }
    void setDelegate(std::weak_ptr<AdvertisementViewDlegate> delegate) { m_delegate = std::move(delegate); }
    long currentPage() const { return m_currentPage; }
    std::shared_ptr<UIScrollView> scrollView() const { return m_scrollView.lock(); }
    std::shared_ptr<UIPageControl> pageControl() const { return m_pageControl.lock(); }
    const std::shared_ptr<NSTimer>& timer() const { return m_timer; }

    void layoutSubviews() override;
    void addTimer();
    void nextImage();
    void showWebView(UITapGestureRecognizer* recognizer);

    void scrollViewWillBeginDragging(UIScrollView* scrollView) override;
    void scrollViewDidEndDragging(UIScrollView* scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(UIScrollView* scrollView) override;

private:
    void setupSubviews();
    void showPage(long page);

    std::vector<CircleImageModel> m_imageArray;
    // Null from the start of a drag until a new timer is made.
    std::shared_ptr<NSTimer> m_timer;
    std::weak_ptr<AdvertisementViewDlegate> m_delegate;
    // Weak because the view hierarchy owns the scroll view; the same holds for the page control.
    std::weak_ptr<UIScrollView> m_scrollView;
    std::weak_ptr<UIPageControl> m_pageControl;
    // The pictures now in the scroll view, kept so that the next list can remove them.
    std::vector<std::shared_ptr<UIView>> m_pages;
    long m_currentPage = 0;
};
