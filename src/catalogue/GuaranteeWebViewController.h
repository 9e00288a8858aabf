#pragma once

#include "UIWebViewDelegate.h"
#include "ui/BaseViewController.h"

#include <memory>
#include <optional>
#include <string>

class JSContext;
class NSURLSessionDataTask;
class UIDocumentInteractionController;
class UIWebView;

// The document viewer: a product's clauses, notice or declaration (an HTML text), the built-in
// customer notice or value-added service note, or a policy's electronic policy, a PDF the policy
// file service downloads into Documents, offered to other applications. Pages served by the application itself (the
// HTML texts of its server's replies, its bundle, its server) reach it through "AndroidView".
class GuaranteeWebViewController : public BaseViewController, public UIWebViewDelegate {
public:
    // What the viewer shows: a document's title and HTML text; with `isShare`, the electronic policy
    // whose file `htmlStr` addresses; with `isDic`, the customer notice; with `isService`, the
    // value-added service note.
    struct Input {
        std::string titleStr{};
        std::string htmlStr{};
        bool isDic = false;
        bool isShare = false;
        bool isService = false;
    };
    static std::shared_ptr<GuaranteeWebViewController> create(Input input);
    void viewDidLoad() override;
    NavigationBarStyle navigationBarStyle() const override;

    // The built-in texts.
    static std::string customerNoticeText();
    static std::string serviceNoteText();

    // UIWebViewDelegate
    void webViewDidStartLoad(UIWebView* webView) override;
    void webViewDidFinishLoad(UIWebView* webView) override;

    static constexpr const char* kDownloadFailedText = "电子保单下载失败，请稍后重试";
    // Shown when no application takes the shared policy file.
    static constexpr const char* kNoApplicationText = "没有可以打开此文件的应用";

    // For tests
    const std::shared_ptr<JSContext>& jsContext() const { return m_jsContext; }
    // The downloaded policy file; empty until the download has succeeded.
    const std::optional<std::string>& pdfPath() const { return m_pdfPath; }
    const std::string& titleStr() const { return m_titleStr; }
    const std::string& htmlStr() const { return m_htmlStr; }
    // Customer-notice, electronic-policy (htmlStr is then the policy file's address) and
    // value-added service modes.
    bool isDic() const { return m_isDic; }
    bool isShare() const { return m_isShare; }
    bool isService() const { return m_isService; }
    const std::shared_ptr<UIWebView>& webView() const { return m_webView; }

private:
    void sharePdfBtnClick();

    void setsubViews();
    void loadDoc();
    void loadsever();
    void loadPdf();
    void showPdf(Expected<std::string> path);
    void addScrollingText(const std::string& text, CGRect frame);
    bool servesOwnPage() const;
    void installBridge();

    std::string m_titleStr;
    std::string m_htmlStr;
    bool m_isDic = false;
    bool m_isShare = false;
    bool m_isService = false;
    std::shared_ptr<UIWebView> m_webView;
    std::shared_ptr<JSContext> m_jsContext;
    std::optional<std::string> m_pdfPath;
    std::shared_ptr<UIDocumentInteractionController> m_documentController;
    std::shared_ptr<NSURLSessionDataTask> m_download;
    std::optional<CGSize> m_noticeContentSize;
};
