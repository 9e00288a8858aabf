/*
 * Shows a document from the app bundle in a web view sized to the screen less the top bars.
 * viewDidLoad builds the web view and then loads the document into it; setsubViews has to run
 * before loadAdviceInfo, which uses m_webView straight away.
 */
#include "accounts/AdciceViewController.h"

#include "NSBundle.h"
#include "NSURLRequest.h"
#include "UIFont.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UIWebView.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"

std::shared_ptr<AdciceViewController> AdciceViewController::create()
{
    return std::make_shared<AdciceViewController>();
}

void AdciceViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle("用户注册协议");
    addBackButton();
    setsubViews();
    loadAdviceInfo();
}

NavigationBarStyle AdciceViewController::navigationBarStyle() const
{
    return NavigationBarStyle::theme(UIFont::systemFontOfSize(18));
}

void AdciceViewController::setsubViews()
{
    // The page fits the screen's width, so no text is cut off at the sides.
    m_webView = UIWebView::create(
        CGRectMake(0, 0, DesignSpace::screenWidth(), DesignSpace::screenHeight() - Metrics::kTopBarsHeight));
    m_webView->setScalesPageToFit(true);
    m_webView->setBackgroundColor(UIColor::whiteColor());
    // The screen owns the web view, so a strong link back would keep both alive.
    m_webView->setDelegate(weakSelf(this));
    view()->addSubview(m_webView);
}

void AdciceViewController::loadAdviceInfo()
{
    auto path = NSBundle::mainBundle().pathForResource("用户注册协议", "doc");
    // Without the document in the bundle the page stays empty and no message appears.
    if (!path)
        return;
    NSURLRequest request;
    request.url = "file://" + *path;
    m_webView->loadRequest(request);
}
