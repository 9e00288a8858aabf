#pragma once

#include "UIView.h"
#include "UIWebViewDelegate.h"

#include <memory>
#include <string>

class UIWebView;

// A full-screen notice overlay on the dark blue of the notices: a web page that a tap removes.
class DeclareShowView : public UIView, public UIWebViewDelegate {
public:
    static std::shared_ptr<DeclareShowView> create(CGRect frame);
    explicit DeclareShowView(CGRect frame);

    // An HTML notice under the navigation bar.
    void loadHtml(const std::string& html);
    // The built-in customer notice document.
    void loadDoc();

    bool isBig() const { return m_isBig; }
    const std::shared_ptr<UIWebView>& webView() const { return m_webView; }

    // UIWebViewDelegate
    void webViewDidFinishLoad(UIWebView* webView) override;

private:
    std::shared_ptr<UIWebView> m_webView;
    bool m_isBig = false;
};
