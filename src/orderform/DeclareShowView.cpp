/*
 * Shows a notice in a web view laid over the screen. create() connects the overlay to its web
 * view, then loadHtml or loadDoc picks the content, and webViewDidFinishLoad recolours the page
 * once it is there.
 */
#include "orderform/DeclareShowView.h"

#include "NSBundle.h"
#include "NSURLRequest.h"
#include "UIScrollView.h"
#include "UITapGestureRecognizer.h"
#include "UIWebView.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"

std::shared_ptr<DeclareShowView> DeclareShowView::create(CGRect frame)
{
    auto overlay = std::make_shared<DeclareShowView>(frame);
    // Done here and not in the constructor, since weak references need the overlay to be owned
    // already. They also keep the web view, which the overlay owns, from owning the overlay in
    // return.
    overlay->m_webView->setDelegate(weakSelf(overlay.get()));
    overlay->m_webView->addGestureRecognizer(
        UITapGestureRecognizer::create(weakAction(overlay.get(), &DeclareShowView::removeFromSuperview)));
    return overlay;
}

DeclareShowView::DeclareShowView(CGRect frame) : UIView(frame)
{
    const UIColor blue = Palette::deepBlue();
    setBackgroundColor(blue);
    CGRect webFrame = frame;
    webFrame.size.height += 10;
    m_webView = UIWebView::create(webFrame);
    m_webView->scrollView()->setContentInset(UIEdgeInsets{20, -50, 0, -50});
    m_webView->scrollView()->setBounces(false);
    m_webView->setScalesPageToFit(true);
    m_webView->setBackgroundColor(blue);
    m_webView->setAlpha(0.8);
    m_webView->setDataDetectorTypes(UIDataDetectorTypeNone);
    addSubview(m_webView);
}

void DeclareShowView::loadHtml(const std::string& html)
{
    m_isBig = true;
    // Replaces the constructor's top inset of 20, so the text starts below the bars.
    m_webView->scrollView()->setContentInset(UIEdgeInsets{Metrics::kTopBarsHeight, -50, 0, -50});
    m_webView->loadHTMLString(html);
}

void DeclareShowView::loadDoc()
{
    m_isBig = false;
    // If the bundle has no such document, nothing is loaded, though m_isBig has already been
    // reset.
    if (auto path = NSBundle::mainBundle().pathForResource("客户告知书－新", "doc")) {
        NSURLRequest request;
        request.url = "file://" + *path;
        m_webView->loadRequest(request);
    }
}

void DeclareShowView::webViewDidFinishLoad(UIWebView* webView)
{
    // Runs after loading because the page's body does not exist earlier, and again after each
    // later load, as a new page brings its own background.
    webView->stringByEvaluatingJavaScriptFromString(
        "document.getElementsByTagName('body')[0].style.background='#003e62'");
}
