#pragma once

#include "UIScrollViewDelegate.h"
#include "UIView.h"
#include "app/GuidePageScrollViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

class UIButton;
class UIPageControl;
class UIScrollView;

// Full-screen guide pictures in a paging scroll view with page dots; the last page carries the
// enter button, reported to `btnDelegate`.
class GuidePageScrollView : public UIView, public UIScrollViewDelegate {
public:
    static std::shared_ptr<GuidePageScrollView> initWithFrame(CGRect frame, const std::vector<std::string>& imageArray);
    explicit GuidePageScrollView(CGRect frame);

    void setupUIwithImages(const std::vector<std::string>& images);
    void layoutSubviews() override;

    // UIScrollViewDelegate
    void scrollViewDidScroll(UIScrollView* scrollView) override;

    void enterRootView();

    std::vector<std::string> guideImages;
    std::weak_ptr<GuidePageScrollViewDelegate> btnDelegate;
    std::shared_ptr<UIPageControl> pageControl;
    std::shared_ptr<UIButton> enterBtn;
    long count = 0;
    std::shared_ptr<UIScrollView> scrollerView;
};
