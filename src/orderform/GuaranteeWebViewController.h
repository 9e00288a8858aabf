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
    // Customer-notice, electronic-policy (htmlStr is then the policy file's address) and
    // value-added service modes.
    bool isDic() const { return m_isDic; }
    void setIsDic(bool isDic) { m_isDic = isDic; }
    bool isShare() const { return m_isShare; }
    void setIsShare(bool isShare) { m_isShare = isShare; }
    bool isService() const { return m_isService; }
    void setIsService(bool isService) { m_isService = isService; }
    const std::shared_ptr<UIWebView>& webView() const { return m_webView; }

private:
    std::string m_titleStr;
    std::string m_htmlStr;
    bool m_isDic = false;
    bool m_isShare = false;
    bool m_isService = false;
    std::shared_ptr<UIWebView> m_webView;
};
