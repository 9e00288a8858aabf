#pragma once

#include "NSURLRequest.h"
#include "UIView.h"
#include "UIWebViewDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class HTMLDocument;
class JSContext;
class NSURLSessionDataTask;
class PDFDocument;
class PageCallRation;
class UIButton;
class UIGestureRecognizer;
class UILabel;
class UIScrollView;
class WebPage;
class WebDocumentView;

enum UIDataDetectorTypes : unsigned {
    UIDataDetectorTypeNone = 0,
    UIDataDetectorTypePhoneNumber = 1u << 0,
    UIDataDetectorTypeLink = 1u << 1,
    UIDataDetectorTypeAddress = 1u << 2,
    UIDataDetectorTypeCalendarEvent = 1u << 3,
    UIDataDetectorTypeAll = ~0u,
};

// A web page in a scroll view: it loads a URL (HTTP through the shared session, or a file), an
// HTML text or data, has a page renderer lay the page out with its styles and draw it (WebPage; a
// renderer that fails shows the page as its text, and then a message with a retry button in the
// page's place), a PDF as its pages, follows a tapped
// link after asking the delegate, and runs the page's inline scripts in a script context made for
// each load (JSContext: a script renderer of its own), within the context's time budget (a page
// whose scripts run past it shows without what they did after). A page reaches local files only as LocalDocuments
// allows. The objects the application installs in a page's context are carried into the next page's context when its
// load starts, so they are in place before its scripts run. Loads report to the delegate on later turns of the main
// loop: start, then finish or failure. Other schemes
// ("tel:", "mailto:") go to the application's openURL. What pages call of the application's objects
// is rationed (PageCallRation): one call for each tap on the page, else one a second, none while the
// view is off its window once shown, and none after the view is gone. The view never waits for a
// renderer: the load finishes once the page's scripts ran, and what is asked of them later is
// answered on a later turn.
class UIWebView : public UIView {
public:
    static std::shared_ptr<UIWebView> create(CGRect frame = CGRectZero);
    explicit UIWebView(CGRect frame = CGRectZero);
    ~UIWebView() override;

    std::shared_ptr<UIWebViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UIWebViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void loadRequest(const NSURLRequest& request);
    // `baseURL` empty: the page's address is "about:blank".
    void loadHTMLString(std::string html, const std::string& baseURL = "");
    void loadData(const std::string& data, const std::string& MIMEType, const std::string& textEncodingName,
                  const std::string& baseURL = "");
    void reload();
    // Drops the load in progress without telling the delegate.
    void stopLoading();
    bool isLoading() const { return m_loading; }
    // The last request asked to load.
    const NSURLRequest& request() const { return m_request; }

    // Runs a script in the page; `completion` gets its value as text ("" for undefined, null and
    // objects) on a later turn, once the view shows what the script changed of the document.
    void stringByEvaluatingJavaScriptFromString(const std::string& script,
                                                std::function<void(const std::string& value)> completion = nullptr);
    // The page's script context (what the key path "documentView.webView.mainFrame.javaScriptContext"
    // reaches on the phone). A new one is made when each load starts; before the first load, when
    // it is first asked for.
    const std::shared_ptr<JSContext>& javaScriptContext() const;

    bool scalesPageToFit() const { return m_scalesPageToFit; }
    void setScalesPageToFit(bool scales);
    unsigned dataDetectorTypes() const { return m_dataDetectorTypes; }
    void setDataDetectorTypes(unsigned types) { m_dataDetectorTypes = types; }

    // The page's scroll view: its content size follows the loaded page (at least the web view's
    // height); screens may add views to it and set their own content size.
    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }
    // What is shown: the document's title as its scripts last left it (what the page's script
    // renderer last told), its text, the laid-out page or the PDF.
    std::string pageTitle() const;
    const std::string& pageText() const;
    std::shared_ptr<WebPage> page() const;
    std::shared_ptr<PDFDocument> pdfDocument() const;
    // The view inside the scroll view that draws the page (page coordinates).
    const std::shared_ptr<WebDocumentView>& documentView() const { return m_documentView; }
    // What shows in the page's place when the page could not be shown: a plain message and a
    // button that loads the page again (null until a page first failed).
    const std::shared_ptr<UIView>& failureView() const { return m_failureView; }

    void layoutSubviews() override;
    void didMoveToWindow() override;

private:
    enum class Source { None, Request, HTMLString, Data };
    struct Content {
        std::shared_ptr<const std::string> bytes; // shared with the view's own source, megabytes at times
        std::string mimeType;
    };
    // What the bridge keeps of the document: its title and the body's background.
    struct DocumentState {
        std::string title;
        std::string background;
    };

    bool askToStart(const NSURLRequest& request, UIWebViewNavigationType type);
    void beginLoad(const NSURLRequest& request, Source source);
    void startPhase(uint64_t generation);
    void fetch(uint64_t generation);
    void finishLoad(uint64_t generation, const Content& content);
    void failLoad(uint64_t generation, const NSError& error);
    void pageRead(uint64_t generation, const std::shared_ptr<WebPage>& page);
    void pdfRead(const std::shared_ptr<PDFDocument>& pdf);
    void documentShown();
    static std::shared_ptr<JSContext> makeContext(const std::string& title, const std::string& href);
    void runPageScripts(uint64_t generation, const HTMLDocument& document);
    static void documentState(JSContext& context, std::function<void(const std::optional<DocumentState>&)> done);
    void restoreDocument(JSContext& context);
    void refreshFromDocument(std::function<void()> then = nullptr);
    void showDocument(const DocumentState& state);
    void updateContentSize();
    void showHTML(const std::string& html);
    void documentTapped(UIGestureRecognizer* recognizer);
    void showFailure();
    void layoutFailure();
    void retryTapped(UIButton* sender);
    void followLink(const std::string& url);
    void rationCalls(JSContext& context) const;
    void followDocument(JSContext& context) const;

    std::weak_ptr<UIWebViewDelegate> m_delegate;
    std::shared_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<WebDocumentView> m_documentView;
    std::shared_ptr<UIView> m_failureView;
    std::shared_ptr<UILabel> m_failureMessage;
    std::shared_ptr<UIButton> m_retryButton;
    std::weak_ptr<WebPage> m_loadPage;            // the page of the last load
    mutable std::shared_ptr<JSContext> m_context; // made by the first load, or when first needed
    std::shared_ptr<PageCallRation> m_callRation; // what every context of this view may call
    DocumentState m_state;                        // the document as its scripts last left it
    std::shared_ptr<NSURLSessionDataTask> m_task;
    NSURLRequest m_request;
    Source m_source = Source::None;
    std::shared_ptr<const std::string> m_sourceText; // the HTML text or data of the last such load
    std::string m_sourceMIMEType;
    uint64_t m_generation = 0;
    bool m_loading = false;
    bool m_scalesPageToFit = false;
    unsigned m_dataDetectorTypes = UIDataDetectorTypePhoneNumber;
    bool m_hasDocument = false;
    CGSize m_contentSizeSet;
};
