/*
 * Shows a row of pictures that page sideways, with dots above them and an enter button on the
 * last. initWithFrame makes the view first and then builds its contents, because setup hands out
 * weak pointers to this view, which need a shared owner and so cannot come from the constructor.
 * Setup only creates; positions and the scrollable width come from layoutSubviews, driven by the
 * shared count. Scrolling feeds the dots, and a tap on the button goes to btnDelegate.
 */
#include "app/GuidePageScrollView.h"

#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIPageControl.h"
#include "UIScrollView.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

#include <cmath>

std::shared_ptr<GuidePageScrollView> GuidePageScrollView::initWithFrame(CGRect frame,
                                                                        const std::vector<std::string>& imageArray)
{
    auto view = std::make_shared<GuidePageScrollView>(frame);
    view->setupUIwithImages(imageArray);
    return view;
}

GuidePageScrollView::GuidePageScrollView(CGRect frame) : UIView(frame) {}

void GuidePageScrollView::setupUIwithImages(const std::vector<std::string>& images)
{
    count = static_cast<long>(images.size());
    scrollerView = UIScrollView::create(bounds());
    scrollerView->setPagingEnabled(true);
    scrollerView->setBounces(false);
    scrollerView->setShowsHorizontalScrollIndicator(false);
    scrollerView->setDelegate(weakSelf(this));
    addSubview(scrollerView);

    for (long i = 0; i < count; ++i) {
        auto image = UIImage::imageNamed(images[static_cast<size_t>(i)]);
        if (i == 0 && image)
            image->prepareForDisplayInBackground(); // the page shown first decodes beside the launch
        auto page = UIImageView::createWithImage(image);
        // layoutSubviews finds the pages again by these tags, so both places must use 100 + i.
        page->setTag(100 + i);
        const double c = static_cast<double>(i);
        // Shows where a picture is missing or transparent: black for page 0, then lighter greens,
        // such as (51, 153, 102) for page 2.
        page->setBackgroundColor(UIColor::colorWithRed(25.5 * c / 255.0, 76.5 * c / 255.0, 51 * c / 255.0, 1));
        scrollerView->addSubview(page);
        if (i != count - 1)
            continue;
        // Image views ignore touches by default, and that would cut off the button inside this one
        // too.
        page->setUserInteractionEnabled(true);
        enterBtn = UIButton::create();
        enterBtn->setTitle("立即体验", UIControlStateNormal);
        enterBtn->setBackgroundColor(UIColor::whiteColor());
        enterBtn->setTitleColor(Palette::themeBlue(), UIControlStateNormal);
        enterBtn->titleLabel()->setFont(UIFont::systemFontOfSize(DesignSpace::y(15)));
        enterBtn->layer()->setCornerRadius(DesignSpace::x(4));
        enterBtn->setClipsToBounds(true);
        enterBtn->addTarget(weakAction(this, &GuidePageScrollView::enterRootView), UIControlEventTouchUpInside);
        page->addSubview(enterBtn);
    }

    pageControl = UIPageControl::create();
    pageControl->setNumberOfPages(count);
    pageControl->setCurrentPage(0);
    pageControl->setPageIndicatorTintColor(UIColor::whiteColor());
    pageControl->setCurrentPageIndicatorTintColor(Palette::systemBlue());
    addSubview(pageControl);
    setNeedsLayout();
}

void GuidePageScrollView::layoutSubviews()
{
    UIView::layoutSubviews();
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    scrollerView->setFrame(bounds());
    scrollerView->setContentSize(CGSizeMake(w * static_cast<double>(count), h));
    for (long i = 0; i < count; ++i) {
        if (auto page = scrollerView->viewWithTag(100 + i))
            page->setFrame(CGRectMake(w * static_cast<double>(i), 0, w, h));
    }
    const double dotsWidth = DesignSpace::y(32);
    const double dotsHeight = DesignSpace::y(20);
    // The dots are centred y(85) + y(9) above the bottom edge and the button y(12) + y(40);
    // subtracting half the height turns a centre into a top edge.
    pageControl->setFrame(CGRectMake((w - dotsWidth) / 2, h - DesignSpace::y(85) - DesignSpace::y(9) - dotsHeight / 2,
                                     dotsWidth, dotsHeight));
    // With an empty image list no page is the last one, so the button was never made.
    if (enterBtn) {
        const double buttonWidth = DesignSpace::x(150);
        const double buttonHeight = DesignSpace::y(40);
        enterBtn->setFrame(CGRectMake((w - buttonWidth) / 2,
                                      h - DesignSpace::y(12) - DesignSpace::y(40) - buttonHeight / 2, buttonWidth,
                                      buttonHeight));
    }
}

void GuidePageScrollView::scrollViewDidScroll(UIScrollView* scrollView)
{
    const double w = bounds().size.width;
    // A width of zero can't be divided by, and the scroll view gets its delegate before the dots
    // exist.
    if (w <= 0 || !pageControl)
        return;
    // Adding half a width switches the dot at the midpoint: at width 375 an offset of 180 gives
    // floor(0.98) = 0 and 200 gives floor(1.03) = 1.
    pageControl->setCurrentPage(static_cast<long>(std::floor((scrollView->contentOffset().x + w / 2) / w)));
}

void GuidePageScrollView::enterRootView()
{
    if (auto delegate = btnDelegate.lock())
        delegate->enterbuttonDidClick();
}
