#pragma once

#include "app/BaseViewController.h"

#include <memory>
#include <string>

class UIWebView;

// A titled page showing an HTML text (a product's clauses or purchase notice).
class GuaranteeWebViewController : public BaseViewController {
public:
    void viewDidLoad() override;
    const char* typeName() const override { return "GuaranteeWebViewController"; }

    const std::string& titleStr() const { return m_titleStr; }
    void setTitleStr(const std::string& title) { m_titleStr = title; }
    const std::string& htmlStr() const { return m_htmlStr; }
    void setHtmlStr(const std::string& html) { m_htmlStr = html; }
    const std::shared_ptr<UIWebView>& webView() const { return m_webView; }

private:
    std::string m_titleStr;
    std::string m_htmlStr;
    std::shared_ptr<UIWebView> m_webView;
};
