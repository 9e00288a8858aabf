#pragma once

#include "UIWebViewDelegate.h"
#include "ui/BaseViewController.h"

#include <memory>

class UIWebView;

// The user registration agreement, a document of the bundle shown in a web view.
class AdciceViewController : public BaseViewController, public UIWebViewDelegate {
public:
    static std::shared_ptr<AdciceViewController> create();

    void viewDidLoad() override;
    NavigationBarStyle navigationBarStyle() const override;

private:
    const std::shared_ptr<UIWebView>& webView() const { return m_webView; }

    void setsubViews();
    void loadAdviceInfo();

    std::shared_ptr<UIWebView> m_webView;
};
