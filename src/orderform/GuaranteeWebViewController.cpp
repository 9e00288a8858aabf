/*
 * Shows a title and an HTML text; both are read once in `viewDidLoad`, so they must be set before
 * the view loads.
 */
#include "orderform/GuaranteeWebViewController.h"

#include "UIScreen.h"
#include "UIWebView.h"

void GuaranteeWebViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(m_titleStr);
    addBackButton();
    const CGRect screen = UIScreen::mainScreen().bounds();
    m_webView = UIWebView::create(CGRectMake(0, 0, screen.size.width, screen.size.height - 64));
    view()->addSubview(m_webView);
    m_webView->loadHTMLString(m_htmlStr);
}
