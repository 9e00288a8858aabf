#pragma once

#include "UIControl.h"
#include "UIGestureRecognizer.h"
#include "UIView.h"
#include "UIWebViewDelegate.h"

#include <memory>
#include <string>

class UIButton;
class UIWebView;

// An expandable section: a title strip with an expand mark over a web view that shows an HTML
// text at its full height. The owner opens and closes it by changing its height.
class GuaranteeOrderNotesView : public UIView, public UIWebViewDelegate {
public:
    static std::shared_ptr<GuaranteeOrderNotesView> create(CGRect frame, const std::string& title,
                                                           const std::string& info);
    GuaranteeOrderNotesView(CGRect frame, const std::string& title);

    // A tap on the title strip calls `action`.
    void addTarget(UIGestureRecognizer::Action action);
    // The section's expanded height: the web view's content height plus the strip.
    static double viewHeightWithWebview(const UIWebView& webView);

    const std::shared_ptr<UIView>& clickView() const { return m_clickView; }
    const std::shared_ptr<UIButton>& expandButton() const { return m_expandButton; }
    const std::shared_ptr<UIWebView>& webView() const { return m_webView; }

    // UIWebViewDelegate
    void webViewDidFinishLoad(UIWebView* webView) override;

private:
    std::shared_ptr<UIView> m_clickView;
    std::shared_ptr<UIButton> m_expandButton;
    std::shared_ptr<UIWebView> m_webView;
};
