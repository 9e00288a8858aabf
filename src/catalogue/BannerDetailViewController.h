#pragma once

#include "UIWebViewDelegate.h"
#include "catalogue/GuaranteeShareViewDelegate.h"
#include "ui/BaseViewController.h"

#include <memory>
#include <optional>
#include <string>

class GuaranteeShareView;
class JSContext;
class UIButton;
class UIWebView;

// One web page inside the application (banners, menu pictures, mall activities, special themes).
// The page's scripts reach the application through "AndroidView"; an address with "pushType=1" is
// shown full screen; a special theme's page offers the share panel.
class BannerDetailViewController : public BaseViewController,
                                   public UIWebViewDelegate,
                                   public GuaranteeShareViewDelegate {
public:
    // The page's address (loaded at once), and for a special theme the theme it shares.
    struct Input {
        std::string url{};
        bool isSepecial = false;
        std::optional<SpecialThemeModel> model{};
    };
    static std::shared_ptr<BannerDetailViewController> create(Input input);

    void viewDidLoad() override;
    NavigationBarStyle navigationBarStyle() const override;

    // UIWebViewDelegate
    void webViewDidStartLoad(UIWebView* webView) override;
    void webViewDidFinishLoad(UIWebView* webView) override;

    // GuaranteeShareViewDelegate
    void shareWithTypeAndModel(GuaranteeShareType type, const std::optional<SpecialThemeModel>& model) override;

    // For tests
    const std::shared_ptr<JSContext>& jsContext() const { return m_jsContext; }
    // Made on first use with the screen's height less the bars.
    const std::shared_ptr<UIWebView>& webView();
    const std::shared_ptr<GuaranteeShareView>& shareView() const { return m_shareView; }
    const std::string& url() const { return m_url; }
    bool isSepecial() const { return m_isSepecial; }
    const std::optional<SpecialThemeModel>& model() const { return m_model; }

private:
    void setupUI();

    void setupNav();
    void handleShareAction(UIButton* sender);
    void backButtonClicked(UIButton* sender) override;

    void installBridge();
    void enterFullScreen();

    std::string m_url;
    bool m_isSepecial = false;
    bool m_fullScreen = false;
    std::optional<SpecialThemeModel> m_model;
    std::shared_ptr<JSContext> m_jsContext;
    std::shared_ptr<UIWebView> m_webView;
    std::shared_ptr<GuaranteeShareView> m_shareView;
};
