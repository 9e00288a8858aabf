/*
 * Shows a web page from a server-given address, with a native bridge for its scripts and, for
 * special themes, a share button. Loading starts in create, before the screen's view exists, so
 * the web view is made on first request and put into the view later. The load callbacks then set
 * the title and install the bridge. Sharing runs through an overlay on the application's window:
 * it calls back with the chosen type, is removed, and the content is shared from this screen.
 */
#include "catalogue/BannerDetailViewController.h"

#include "JSContext.h"
#include "UIApplication.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UIWebView.h"
#include "UIWindow.h"
#include "WeakSelf.h"
#include "catalogue/GuaranteeShareView.h"
#include "catalogue/KEMJsBridgeModel.h"
#include "catalogue/ShareRecipe.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"

#include <algorithm>
#include <cctype>

namespace {

CGRect bannerScreenBounds()
{
    return UIScreen::mainScreen().bounds();
}

// The addresses come from the server: only a page of the web is loaded, never one naming files of
// the device ("file:", which the web view reads among the application's own files).
bool isWebAddress(const std::string& url)
{
    // Without a colon this takes the whole text, so the return line checks for the colon too:
    // plain "http" is refused, while "HTTPS:" passes once in lower case.
    std::string scheme = url.substr(0, url.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return url.find(':') != std::string::npos && (scheme == "http" || scheme == "https");
}

} // namespace

std::shared_ptr<BannerDetailViewController> BannerDetailViewController::create(Input input)
{
    auto screen = std::make_shared<BannerDetailViewController>();
    screen->m_isSepecial = input.isSepecial;
    screen->m_model = std::move(input.model);
    screen->m_url = std::move(input.url);
    // No address is no page: nothing is asked of the web view.
    if (isWebAddress(screen->m_url)) {
        NSURLRequest request;
        request.url = screen->m_url;
        screen->webView()->loadRequest(request);
    }
    return screen;
}

// Makes the web view on the first call and returns the same one afterwards. Whichever of create
// and setupUI comes first builds it; for a refused address that is setupUI, which then shows an
// empty web view.
const std::shared_ptr<UIWebView>& BannerDetailViewController::webView()
{
    if (!m_webView) {
        const CGRect screen = bannerScreenBounds();
        m_webView =
            UIWebView::create(CGRectMake(0, 0, screen.size.width, screen.size.height - Metrics::kTopBarsHeight));
        // Set here, before a request can be loaded, so that the first load's start is reported as
        // well.
        m_webView->setDelegate(weakSelf(this));
    }
    return m_webView;
}

void BannerDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The bar comes first because setupUI may switch to full screen, which applies the bar style
    // again.
    setupNav();
    setupUI();
}

NavigationBarStyle BannerDetailViewController::navigationBarStyle() const
{
    // Depends on m_fullScreen, so a change to that flag shows after applyNavigationBarStyle is
    // called again.
    return m_fullScreen ? NavigationBarStyle::hidden()
                        : NavigationBarStyle::theme(UIFont::systemFontOfSize(DesignSpace::fontSize(18)));
}

void BannerDetailViewController::setupNav()
{
    applyNavigationBarStyle();
    if (m_isSepecial) {
        auto share = UIButton::create(CGRectMake(0, 0, 24, 40));
        share->setImage(UIImage::imageNamed("guarantee_detail_share"), UIControlStateNormal);
        share->addTarget(weakAction(this, &BannerDetailViewController::handleShareAction), UIControlEventTouchUpInside);
        navigationItem()->setRightBarButtonItem(UIBarButtonItem::initWithCustomView(share));
    }
    addBackButton();
}

void BannerDetailViewController::setupUI()
{
    view()->addSubview(webView());
    // The page itself asks for full screen through this text in its address.
    if (!m_url.empty() && m_url.find("pushType=1") != std::string::npos)
        enterFullScreen();
}

void BannerDetailViewController::enterFullScreen()
{
    // The flag has to be set before the style is applied, since navigationBarStyle reads it.
    m_fullScreen = true;
    applyNavigationBarStyle();
    const CGRect screen = bannerScreenBounds();
    // The member is used directly here, which relies on setupUI having called webView() first.
    m_webView->scrollView()->setBounces(false);
    // The first frame left out the height of the top bars; with the bar hidden the page takes the
    // whole screen.
    m_webView->setFrame(CGRectMake(0, 0, screen.size.width, screen.size.height));
    auto statusBackground = UIView::create(CGRectMake(0, 0, screen.size.width, 20));
    statusBackground->setBackgroundColor(Palette::themeBlue());
    // Added after the web view so that the strip lies over the page's top 20 points.
    view()->addSubview(statusBackground);
}

void BannerDetailViewController::backButtonClicked(UIButton* sender)
{
    (void)sender;
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void BannerDetailViewController::webViewDidStartLoad(UIWebView* webView)
{
    (void)webView;
    installBridge();
}

void BannerDetailViewController::webViewDidFinishLoad(UIWebView* webView)
{
    (void)webView;
    installBridge();
}

// At the start and the end of every load: the page's title, and a fresh bridge in its context.
void BannerDetailViewController::installBridge()
{
    setTitle(m_webView->pageTitle());
    m_jsContext = m_webView->javaScriptContext();
    // With no script context the title is still updated, but the page gets no bridge.
    if (!m_jsContext)
        return;
    auto bridge = std::make_shared<KEMJsBridgeModel>();
    // The page's scripts reach the bridge under this name, so it has to match what they call.
    m_jsContext->setObject(bridge, "AndroidView");
    bridge->jsContext = m_jsContext;
    // Held weakly, so a script call that arrives after the screen is gone does nothing and the
    // bridge doesn't keep the screen alive.
    auto weak = weakSelf(this);
    bridge->pushInsurance = [weak](const JSValue& productId, const JSValue&) {
        if (auto self = weak.lock())
            KEMJsBridgeModel::pushProductDetail(*self, productId.toString());
    };
    bridge->backTolast = weakAction(this, &BannerDetailViewController::popThisScreen);
    bridge->webView = m_webView;
}

void BannerDetailViewController::handleShareAction(UIButton* sender)
{
    (void)sender;
    auto window = UIApplication::sharedApplication().delegate()
                      ? UIApplication::sharedApplication().delegate()->window()
                      : nullptr;
    // The overlay needs a window to lie in; without one the tap has no effect.
    if (!window)
        return;
    m_shareView = GuaranteeShareView::initWithFrame(bannerScreenBounds());
    m_shareView->setDelegate(weakSelf(this));
    m_shareView->setModel(m_model);
    // Placed in the window instead of this screen's view, so that it can cover the navigation bar
    // too.
    window->addSubview(m_shareView);
}

void BannerDetailViewController::shareWithTypeAndModel(GuaranteeShareType type,
                                                       const std::optional<SpecialThemeModel>& model)
{
    if (m_shareView) {
        // The overlay goes before sharing starts, so it doesn't stay above what sharing presents.
        m_shareView->removeFromSuperview();
        m_shareView = nullptr;
    }
    // A missing model is replaced by a default one, so the recipe still gets a value to work with.
    const ShareRecipe::Content content = ShareRecipe::themeContent(type, model.value_or(SpecialThemeModel{}));
    ShareRecipe::shareFrom(type, content, *this);
}
