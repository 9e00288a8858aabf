#pragma once

#include "ui/BaseViewController.h"

#include <memory>
#include <string>

class UILabel;
class UIScrollView;
class UITextView;

// "关于我们": the logo, the operating company's name and the application's description with its
// contact channels, scrolling when longer than the screen.
class AboutUsViewController : public BaseViewController {
public:
    static std::shared_ptr<AboutUsViewController> create() { return std::make_shared<AboutUsViewController>(); }
    static std::string aboutText();

    void viewDidLoad() override;

private:
    std::shared_ptr<UIScrollView> m_pageScrollView;
    std::shared_ptr<UILabel> m_companyNameLabel;
    std::shared_ptr<UITextView> m_contentTextView;
};
