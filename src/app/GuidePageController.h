#pragma once

#include "UIViewController.h"
#include "app/GuidePageScrollViewDelegate.h"

#include <memory>

class GuidePageScrollView;

// The three guide pages shown after an install or update; entering installs the tab frame.
class GuidePageController : public UIViewController, public GuidePageScrollViewDelegate {
public:
    static std::shared_ptr<GuidePageController> create() { return std::make_shared<GuidePageController>(); }
    void viewDidLoad() override;

    // GuidePageScrollViewDelegate
    void enterbuttonDidClick() override;

private:
    void setupUI();
    const std::shared_ptr<GuidePageScrollView>& scrollView() const { return m_scrollView; }

    std::shared_ptr<GuidePageScrollView> m_scrollView;
};
