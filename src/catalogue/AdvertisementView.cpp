/*
 * Shows a row of pictures in a paging scroll view and keeps one page number in step with it. That
 * number changes in two ways: the timer moves it on and scrolls to match, while a finished swipe
 * reads it back from the scroll offset. A drag stops the timer and its end starts a new one, so
 * the two don't compete. Taps are answered from the page number, which makes it the state that all
 * paths must keep correct. The subviews have to exist before pictures are set, because
 * setImageArray stores the list but builds no pages without a scroll view.
 */
#include "catalogue/AdvertisementView.h"

#include "NSTimer.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UIPageControl.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UITapGestureRecognizer.h"
#include "WeakSelf.h"
#include "WebImage.h"
#include "common/NXText.h"
#include "net/NXServerPaths.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

#include <cmath>

std::shared_ptr<AdvertisementView> AdvertisementView::create(CGRect frame)
{
    // Setup waits until make_shared is done, since an object has no shared owner while its
    // constructor runs and the weak callbacks made in setup depend on one.
    auto view = std::make_shared<AdvertisementView>(frame);
    view->setupSubviews();
    return view;
}

AdvertisementView::AdvertisementView(CGRect frame) : UIView(frame) {}

AdvertisementView::~AdvertisementView()
{
    // The run loop keeps a repeating timer scheduled until it is invalidated, so releasing the
    // pointer alone would not stop it.
    if (m_timer)
        m_timer->invalidate();
}

void AdvertisementView::setupSubviews()
{
    const double W = UIScreen::mainScreen().bounds().size.width;
    const double h = frame().size.height;
    // The placeholder lies behind the scroll view and shows until pictures cover it.
    auto placeholder = UIImageView::create(CGRectMake(0, 0, W, h));
    placeholder->setImage(UIImage::imageNamed("default_horizontal"));
    addSubview(placeholder);

    auto pageControl = UIPageControl::create();
    addSubview(pageControl);
    auto scrollView = UIScrollView::create();
    addSubview(scrollView);
    scrollView->setBounces(false);
    scrollView->setPagingEnabled(true);
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setDelegate(weakSelf(this));
    pageControl->setPageIndicatorTintColor(Palette::pageDotWhite());
    pageControl->setCurrentPageIndicatorTintColor(UIColor::whiteColor());
    pageControl->setUserInteractionEnabled(false);
    // The scroll view was added after the dots and would cover them without this.
    bringSubviewToFront(pageControl.get());
    m_scrollView = scrollView;
    m_pageControl = pageControl;
    m_currentPage = 0;
    // Ticks before any picture is set are harmless: nextImage finds 1 >= 0 and stays on page 0.
    addTimer();
}

void AdvertisementView::layoutSubviews()
{
    UIView::layoutSubviews();
    const double W = UIScreen::mainScreen().bounds().size.width;
    const double h = frame().size.height;
    if (auto scrollView = m_scrollView.lock())
        scrollView->setFrame(CGRectMake(0, 0, W, h));
    if (auto pageControl = m_pageControl.lock()) {
        pageControl->sizeToFit();
        pageControl->setCenter(CGPointMake(DesignSpace::x(187.5), h - 20));
    }
}

void AdvertisementView::setImageArray(const std::vector<CircleImageModel>& imageArray)
{
    m_imageArray = imageArray;
    auto scrollView = m_scrollView.lock();
    if (!scrollView)
        return;
    // Removes just the pictures added here, so the scroll view's own subviews, such as its
    // indicators, stay.
    for (const auto& page : m_pages)
        page->removeFromSuperview();
    m_pages.clear();
    const double W = UIScreen::mainScreen().bounds().size.width;
    const double h = frame().size.height;
    for (size_t i = 0; i < m_imageArray.size(); ++i) {
        // Pictures lie side by side: with a screen 375 wide, the third one starts at x = 750.
        auto picture = UIImageView::create(CGRectMake(static_cast<double>(i) * W, 0, W, h));
        picture->setTag(kPageTagBase + static_cast<long>(i));
        const std::string& path = m_imageArray[i].picturepath;
        // A path that contains "http" is used as a full address; others are completed with the
        // server's image path.
        const std::string url = path.find("http") != std::string::npos ? path : NXServerPaths::getImageFullPath(path);
        WebImage::setImageWithURL(picture, url, UIImage::imageNamed("default_horizontal"));
        picture->setUserInteractionEnabled(true);
        picture->addGestureRecognizer(
            UITapGestureRecognizer::create(weakAction(this, &AdvertisementView::showWebView)));
        scrollView->addSubview(picture);
        m_pages.push_back(picture);
    }
    const long count = static_cast<long>(m_imageArray.size());
    // The zero height leaves no room for vertical scrolling.
    scrollView->setContentSize(CGSizeMake(W * static_cast<double>(count), 0));
    if (auto pageControl = m_pageControl.lock())
        pageControl->setNumberOfPages(count);
    // A shorter list can leave the page past its end: page 4 with 3 new pictures returns to 0. A
    // page still in range is kept.
    if (m_currentPage >= count)
        showPage(0);
    if (!m_timer)
        addTimer();
}

void AdvertisementView::addTimer()
{
    // The old timer must stop first, or two would advance the pages. Replacing it also restarts
    // the full interval.
    if (m_timer)
        m_timer->invalidate();
    m_timer = NSTimer::scheduledTimerWithTimeInterval(kInterval, true, weakAction(this, &AdvertisementView::nextImage));
}

void AdvertisementView::showPage(long page)
{
    m_currentPage = page;
    if (auto pageControl = m_pageControl.lock())
        pageControl->setCurrentPage(page);
    if (auto scrollView = m_scrollView.lock())
        scrollView->setContentOffset(CGPointMake(static_cast<double>(page) * scrollView->frame().size.width, 0), false);
}

void AdvertisementView::nextImage()
{
    long next = m_currentPage + 1;
    // Wraps to the first page: three pictures run 0, 1, 2, 0. An empty list also gives 0.
    if (next >= static_cast<long>(m_imageArray.size()))
        next = 0;
    showPage(next);
}

void AdvertisementView::scrollViewWillBeginDragging(UIScrollView*)
{
    if (m_timer)
        m_timer->invalidate();
    // Cleared as well as stopped, so a null timer marks that automatic paging is off.
    m_timer.reset();
}

void AdvertisementView::scrollViewDidEndDragging(UIScrollView*, bool)
{
    addTimer();
}

void AdvertisementView::scrollViewDidEndDecelerating(UIScrollView* scrollView)
{
    const double W = UIScreen::mainScreen().bounds().size.width;
    // The added quarter page absorbs an offset resting just short of a page edge before the cast
    // cuts the fraction. With W = 400, an offset of 399 gives 499 / 400, page 1, where the plain
    // quotient would give 0.
    long page = static_cast<long>((scrollView->contentOffset().x + W * 0.25) / W);
    page = std::max(0L, page);
    m_currentPage = page;
    if (auto pageControl = m_pageControl.lock())
        pageControl->setCurrentPage(page);
}

void AdvertisementView::showWebView(UITapGestureRecognizer*)
{
    auto delegate = m_delegate.lock();
    // The range check covers an empty list, where the page is 0 but has no item.
    if (!delegate || m_currentPage < 0 || m_currentPage >= static_cast<long>(m_imageArray.size()))
        return;
    delegate->clickedScanViewImage(m_imageArray[static_cast<size_t>(m_currentPage)]);
}
