#include "UIWebView.h"

#include "Dispatch.h"
#include "HTMLDocument.h"
#include "JSContext.h"
#include "NSFileManager.h"
#include "NSURLSession.h"
#include "PDFDocument.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UIScrollView.h"
#include "UITapGestureRecognizer.h"
#include "URLEncoding.h"
#include "WeakSelf.h"
#include "WebDocumentView.h"
#include "internal/web/LocalDocuments.h"
#include "internal/web/PageCallRation.h"
#include "internal/web/RendererProcess.h"
#include "internal/web/WebPage.h"

#include <algorithm>
#include <cctype>

namespace {

// The little of a browser's document that page scripts lean on: the title, the body with its
// style, elements reached by id (their click handlers run on a tap), event listeners and a few
// globals. Timers are the script renderer's own.
constexpr const char* kPrelude = R"JS(
var window = this;
var self = this;
var __travonixListeners = {};
function __travonixListen(store, type, listener) {
  if (typeof listener !== 'function' && !(listener && typeof listener.handleEvent === 'function')) return;
  var list = store[type] = store[type] || [];
  for (var i = 0; i < list.length; i++) if (list[i] === listener) return;
  list.push(listener);
}
function __travonixUnlisten(store, type, listener) {
  var list = store[type] || [];
  for (var i = 0; i < list.length; i++) if (list[i] === listener) { list.splice(i, 1); return; }
}
function __travonixElement(id) {
  var listeners = {};
  return {
    id: id, style: {}, className: '', innerText: '', textContent: '', innerHTML: '', value: '', onclick: null,
    __travonixListeners: listeners,
    addEventListener: function (type, listener) { __travonixListen(listeners, String(type), listener); },
    removeEventListener: function (type, listener) { __travonixUnlisten(listeners, String(type), listener); }
  };
}
var __travonixElements = {};
var document = {
  title: '',
  readyState: 'loading',
  body: { style: {}, innerText: '', textContent: '', innerHTML: '' },
  documentElement: { style: {} },
  getElementsByTagName: function (name) {
    name = String(name).toLowerCase();
    if (name === 'body') return [document.body];
    if (name === 'title') return [{ text: document.title, innerText: document.title }];
    return [];
  },
  getElementById: function (id) {
    id = String(id);
    if (!id) return null;
    if (!Object.prototype.hasOwnProperty.call(__travonixElements, id)) __travonixElements[id] = __travonixElement(id);
    return __travonixElements[id];
  },
  querySelector: function (selector) {
    var match = /^\s*#([\w-]+)\s*$/.exec(String(selector));
    return match ? document.getElementById(match[1]) : null;
  },
  querySelectorAll: function () { return []; },
  addEventListener: function (type, listener) { __travonixListen(__travonixListeners, String(type), listener); },
  removeEventListener: function (type, listener) { __travonixUnlisten(__travonixListeners, String(type), listener); }
};
window.addEventListener = document.addEventListener;
window.removeEventListener = document.removeEventListener;
var location = { href: '' };
var navigator = { userAgent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 8_0 like Mac OS X) AppleWebKit/600.1.4 (KHTML, like Gecko) Mobile/12A365' };
var console = { log: function () {}, info: function () {}, warn: function () {}, error: function () {} };
function alert() {}
// A tap reaching `chain` (each element's id and onclick attribute, the one hit first): each
// element's onclick, then its click listeners, with `this` the element, from the one hit up as
// long as no handler stops the event; then the document's and the window's listeners. A handler
// that throws ends only itself. Whether a handler prevented what the tap does by default.
function __travonixClick(chain) {
  var stopped = false;
  var event = {
    type: 'click', bubbles: true, cancelable: true, defaultPrevented: false, target: null, currentTarget: null,
    stopPropagation: function () { stopped = true; },
    stopImmediatePropagation: function () { stopped = true; },
    preventDefault: function () { event.defaultPrevented = true; }
  };
  var run = function (target, handler) {
    try {
      var result = typeof handler === 'function' ? handler.call(target, event) : handler.handleEvent(event);
      if (result === false) event.defaultPrevented = true;
    } catch (e) {}
  };
  var listeners = function (target, store) {
    var list = (store.click || []).slice();
    for (var i = 0; i < list.length; i++) run(target, list[i]);
  };
  for (var i = 0; i < chain.length && !stopped; i++) {
    var item = chain[i] || {};
    var element = item.id ? document.getElementById(item.id) : __travonixElement('');
    if (i === 0) event.target = element;
    event.currentTarget = element;
    if (typeof element.onclick === 'function') {
      run(element, element.onclick);
    } else if (item.onclick) {
      var handler = null;
      try { handler = new Function('event', item.onclick); } catch (e) {}
      if (handler) run(element, handler);
    }
    listeners(element, element.__travonixListeners || {});
  }
  if (!stopped) {
    event.currentTarget = document;
    if (typeof document.onclick === 'function') run(document, document.onclick);
    listeners(document, __travonixListeners);
  }
  if (!stopped && typeof window.onclick === 'function') { event.currentTarget = window; run(window, window.onclick); }
  return event.defaultPrevented;
}
function __travonixBegin(title, href) { document.title = title; location.href = href; }
function __travonixSetDocument(title, text) {
  document.title = title;
  document.body.innerText = text;
  document.body.textContent = text;
}
function __travonixFinish() {
  document.readyState = 'complete';
  var fire = function (type) {
    var list = __travonixListeners[type] || [];
    for (var i = 0; i < list.length; i++) { try { list[i]({ type: type }); } catch (e) {} }
  };
  fire('DOMContentLoaded');
  if (typeof window.onload === 'function') { try { window.onload({ type: 'load' }); } catch (e) {} }
  fire('load');
}
function __travonixState() {
  var style = (document.body && document.body.style) || {};
  return JSON.stringify({
    title: document.title == null ? '' : String(document.title),
    background: String(style.background || style.backgroundColor || '')
  });
}
)JS";

void prepareContext(JSContext& context, const std::string& title, const std::string& href)
{
    context.evaluateScript(kPrelude);
    context.setValue(JSValue::string(title), "__travonixArg0");
    context.setValue(JSValue::string(href), "__travonixArg1");
    // What making the document threw is not the page's.
    context.evaluateScript("__travonixBegin(__travonixArg0, __travonixArg1)",
                           [weak = context.weak_from_this()](const JSValue&) {
                               if (auto held = weak.lock())
                                   held->clearException();
                           });
}

void setDocument(JSContext& context, const std::string& title, const std::string& text)
{
    context.setValue(JSValue::string(title), "__travonixArg0");
    context.setValue(JSValue::string(text), "__travonixArg1");
    context.evaluateScript("__travonixSetDocument(__travonixArg0, __travonixArg1)");
}

// Runs the page's click handlers for a tap reaching `chain`; `done` gets whether one prevented what
// the tap does by default (following a link).
void dispatchClick(JSContext& context, const std::vector<ClickChain::Element>& chain,
                   std::function<void(bool prevented)> done)
{
    nlohmann::json elements = nlohmann::json::array();
    for (const auto& element : chain)
        elements.push_back({{"id", element.id}, {"onclick", element.onclick}});
    context.setValue(JSValue::object(std::move(elements)), "__travonixArg0");
    context.evaluateScript("__travonixClick(__travonixArg0)", [done = std::move(done)](const JSValue& prevented) {
        done(prevented.type() == JSValue::Type::Boolean && prevented.toBool());
    });
}

// What stringByEvaluatingJavaScriptFromString answers of a value.
std::string stringOf(const JSValue& value)
{
    switch (value.type()) {
    case JSValue::Type::Undefined:
    case JSValue::Type::Null:
    case JSValue::Type::Object:
        return {};
    default:
        return value.toString();
    }
}

std::string lowercaseSchemeOf(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos)
        return {};
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

std::string lowerCase(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A "file:" address of a file no page may read: refused as an address of an unknown scheme is.
bool refusedFile(const std::string& url, bool applicationFiles)
{
    const auto path = LocalDocuments::pathOfFileURL(url);
    return path && !LocalDocuments::mayRead(*path, applicationFiles);
}

std::string mimeTypeForPath(const std::string& path)
{
    const std::string lower = lowerCase(path);
    auto endsWith = [&](const char* suffix) {
        const std::string s(suffix);
        return lower.size() >= s.size() && lower.compare(lower.size() - s.size(), s.size(), s) == 0;
    };
    if (endsWith(".pdf"))
        return "application/pdf";
    if (endsWith(".txt"))
        return "text/plain";
    if (endsWith(".html") || endsWith(".htm"))
        return "text/html";
    if (endsWith(".doc") || endsWith(".docx"))
        return "application/msword";
    return "application/octet-stream";
}

// "#003e62" or "#fff" as a colour.
std::optional<UIColor> cssColor(const std::string& text)
{
    std::string value = text;
    value.erase(std::remove_if(value.begin(), value.end(), [](unsigned char c) { return std::isspace(c); }),
                value.end());
    if (value.size() == 4 && value[0] == '#')
        value = std::string("#") + value[1] + value[1] + value[2] + value[2] + value[3] + value[3];
    if (value.size() != 7 || value[0] != '#')
        return std::nullopt;
    return UIColor::colorWithHexString(value);
}

std::string escapeHTML(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// Bytes of a type the view has no reader for (a document saved by a word processor as a web page
// or as text): HTML when they start as markup, text when they are text, otherwise nothing to show.
std::string sniffedHTML(const std::string& bytes)
{
    size_t start = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (start < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[start])))
        ++start;
    if (start < bytes.size() && bytes[start] == '<')
        return bytes.substr(start);
    const bool binary = bytes.find('\0') != std::string::npos || bytes.rfind("{\\rtf", 0) == 0;
    return binary ? std::string() : "<pre style=\"white-space: pre-wrap\">" + escapeHTML(bytes) + "</pre>";
}

} // namespace

std::shared_ptr<UIWebView> UIWebView::create(CGRect frame)
{
    auto web = std::make_shared<UIWebView>(frame);
    // A tap on a link follows it; the page's own view takes the taps, so views a screen adds to
    // the scroll view keep theirs.
    web->m_documentView->addGestureRecognizer(
        UITapGestureRecognizer::create(weakAction(web.get(), &UIWebView::documentTapped)));
    web->m_documentView->onContentChange = [weak = weakSelf(web.get())] {
        if (auto self = weak.lock())
            self->updateContentSize();
    };
    web->m_documentView->onPageFailure = [weak = weakSelf(web.get())] {
        if (auto self = weak.lock())
            self->showFailure();
    };
    // Renderers are started ahead, for the page and its scripts, while the page is fetched.
    RendererProcess::prepare();
    RendererProcess::prepare(RendererProcess::Role::Scripts);
    return web;
}

UIWebView::UIWebView(CGRect frame) : UIView(frame), m_callRation(std::make_shared<PageCallRation>())
{
    setBackgroundColor(UIColor::whiteColor());
    m_scrollView = UIScrollView::create(bounds());
    m_scrollView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_scrollView->setBackgroundColor(UIColor::clearColor());
    addSubview(m_scrollView);
    m_documentView = std::make_shared<WebDocumentView>(CGRectMake(0, 0, frame.size.width, 0));
    m_scrollView->addSubview(m_documentView);
    m_request.url = "about:blank";
}

UIWebView::~UIWebView()
{
    // A context the application still holds outlives the view: its page calls nothing more.
    m_callRation->close();
    if (m_task)
        m_task->cancel();
}

void UIWebView::setScalesPageToFit(bool scales)
{
    if (scales == m_scalesPageToFit)
        return;
    m_scalesPageToFit = scales;
    if (auto pdf = m_documentView->pdf()) {
        const double width = pdf->pageCount() ? pdf->pageSize(0).width : 0;
        m_documentView->showPDF(pdf, scales && width > 0 ? bounds().size.width / width : 1);
        updateContentSize();
    }
}

std::shared_ptr<JSContext> UIWebView::makeContext(const std::string& title, const std::string& href)
{
    auto context = JSContext::create();
    prepareContext(*context, title, href);
    return context;
}

// The blank page's context is made when a script or the application first needs it: a view made
// to load a page gets the page's own context when the load starts, and making one costs about a
// millisecond.
const std::shared_ptr<JSContext>& UIWebView::javaScriptContext() const
{
    if (!m_context) {
        m_context = makeContext("", "about:blank");
        rationCalls(*m_context);
        followDocument(*m_context);
    }
    return m_context;
}

// The page's calls reach the application's objects through the view's ration; once the view is
// gone, through nothing.
void UIWebView::rationCalls(JSContext& context) const
{
    context.setCallGate(
        [ration = std::weak_ptr<PageCallRation>(m_callRation)](const std::string& object, const std::string& method) {
            auto held = ration.lock();
            return held && held->admit(object + "." + method);
        });
}

// While the context is the view's, what the page's timers change of the document is shown, and a
// context whose scripts were stopped gets its document back before anything else runs in it.
void UIWebView::followDocument(JSContext& context) const
{
    const auto shownBy = [weak = weak_from_this()](const JSContext* shown) {
        auto self = std::const_pointer_cast<UIWebView>(std::static_pointer_cast<const UIWebView>(weak.lock()));
        return self && self->m_context.get() == shown ? self : nullptr;
    };
    context.setDocumentHandler([shownBy, shown = &context](const std::string& title, const std::string& background) {
        if (auto self = shownBy(shown))
            self->showDocument({title, background});
    });
    context.setRestartHandler([shownBy, shown = &context](JSContext& restarted) {
        if (auto self = shownBy(shown))
            self->restoreDocument(restarted);
    });
}

// The document as its scripts last left it, in a context that lost it: scripts stopped past their time.
void UIWebView::restoreDocument(JSContext& context)
{
    const DocumentState state = m_state;
    prepareContext(context, state.title, m_request.url);
    setDocument(context, state.title, m_documentView->text());
    if (!state.background.empty()) {
        context.setValue(JSValue::string(state.background), "__travonixArg0");
        context.evaluateScript("document.body.style.background = __travonixArg0");
    }
}

// MARK: - Loading

bool UIWebView::askToStart(const NSURLRequest& request, UIWebViewNavigationType type)
{
    auto keepAlive = weak_from_this().lock();
    auto d = delegate();
    return !d || d->shouldStartLoadWithRequest(this, request, type);
}

void UIWebView::loadRequest(const NSURLRequest& request)
{
    if (!askToStart(request, UIWebViewNavigationType::Other))
        return;
    const std::string scheme = lowercaseSchemeOf(request.url);
    if ((scheme != "http" && scheme != "https" && scheme != "file" && scheme != "about") ||
        refusedFile(request.url, true)) {
        // Not a page: the system offers it (a call for "tel:", mail for "mailto:", another application).
        stopLoading();
        UIApplication::sharedApplication().openURL(request.url);
        return;
    }
    beginLoad(request, Source::Request);
}

void UIWebView::loadHTMLString(std::string html, const std::string& baseURL)
{
    NSURLRequest request;
    request.url = baseURL.empty() ? "about:blank" : baseURL;
    if (!askToStart(request, UIWebViewNavigationType::Other))
        return;
    m_sourceText = std::make_shared<const std::string>(std::move(html));
    m_sourceMIMEType = "text/html";
    beginLoad(request, Source::HTMLString);
}

void UIWebView::loadData(const std::string& data, const std::string& MIMEType, const std::string& textEncodingName,
                         const std::string& baseURL)
{
    (void)textEncodingName;
    NSURLRequest request;
    request.url = baseURL.empty() ? "about:blank" : baseURL;
    if (!askToStart(request, UIWebViewNavigationType::Other))
        return;
    m_sourceText = std::make_shared<const std::string>(data);
    m_sourceMIMEType = MIMEType;
    beginLoad(request, Source::Data);
}

void UIWebView::reload()
{
    if (m_source == Source::None)
        return;
    if (!askToStart(m_request, UIWebViewNavigationType::Reload))
        return;
    beginLoad(m_request, m_source);
}

void UIWebView::stopLoading()
{
    ++m_generation;
    m_loading = false;
    if (m_task) {
        auto task = std::move(m_task);
        task->cancel();
    }
}

void UIWebView::beginLoad(const NSURLRequest& request, Source source)
{
    stopLoading();
    m_loadPage.reset();
    if (m_failureView)
        m_failureView->setHidden(true);
    m_request = request;
    m_source = source;
    m_loading = true;
    const uint64_t generation = m_generation;
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    dispatch_async(dispatch_get_main_queue(), [weakSelf, generation] {
        if (auto self = std::static_pointer_cast<UIWebView>(weakSelf.lock()))
            self->startPhase(generation);
    });
}

void UIWebView::startPhase(uint64_t generation)
{
    if (generation != m_generation)
        return;
    auto keepAlive = weak_from_this().lock();
    // The new page's context: the document still reads as the page being left until the new
    // content arrives, and the application's objects are carried over.
    auto previous = m_context;
    const std::string title = previous ? pageTitle() : std::string();
    auto context = makeContext(title, m_request.url);
    if (previous) {
        for (const auto& [name, object] : previous->installedObjects())
            context->setObject(object, name);
    }
    rationCalls(*context);
    followDocument(*context);
    m_context = context;
    m_state = {title, ""};
    if (auto d = delegate())
        d->webViewDidStartLoad(this);
    if (generation != m_generation)
        return;
    fetch(generation);
}

void UIWebView::fetch(uint64_t generation)
{
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    auto deliver = [weakSelf, generation](Content content) {
        dispatch_async(dispatch_get_main_queue(), [weakSelf, generation, content = std::move(content)] {
            if (auto self = std::static_pointer_cast<UIWebView>(weakSelf.lock()))
                self->finishLoad(generation, content);
        });
    };
    if (m_source == Source::HTMLString || m_source == Source::Data) {
        deliver({m_sourceText, m_sourceMIMEType});
        return;
    }
    const std::string scheme = lowercaseSchemeOf(m_request.url);
    if (scheme == "about") {
        deliver({std::make_shared<const std::string>(), "text/html"});
        return;
    }
    if (scheme == "file") {
        const std::string path = LocalDocuments::pathOfFileURL(m_request.url).value_or(std::string());
        auto bytes = NSFileManager::defaultManager().contentsAtPath(path);
        if (!bytes) {
            const NSError error =
                NSError::make(NSURLErrorDomain, -1100, "The requested URL was not found on this server.");
            dispatch_async(dispatch_get_main_queue(), [weakSelf, generation, error] {
                if (auto self = std::static_pointer_cast<UIWebView>(weakSelf.lock()))
                    self->failLoad(generation, error);
            });
            return;
        }
        deliver({std::make_shared<const std::string>(std::move(*bytes)), mimeTypeForPath(path)});
        return;
    }
    m_task = NSURLSession::sharedSession().dataTaskWithRequest(
        m_request, [weakSelf, generation](const std::string& body, const NSHTTPURLResponse* response,
                                          const std::optional<NSError>& error) {
            auto self = std::static_pointer_cast<UIWebView>(weakSelf.lock());
            if (!self)
                return;
            if (error) {
                self->failLoad(generation, *error);
                return;
            }
            std::string type;
            if (response) {
                if (auto header = response->valueForHTTPHeaderField("Content-Type"))
                    type = lowerCase(header->substr(0, header->find(';')));
            }
            self->finishLoad(generation, {std::make_shared<const std::string>(body),
                                          type.empty() ? mimeTypeForPath(self->m_request.url) : type});
        });
    m_task->resume();
}

void UIWebView::finishLoad(uint64_t generation, const Content& content)
{
    if (generation != m_generation)
        return;
    auto keepAlive = weak_from_this().lock();
    m_task.reset();
    const std::string type = lowerCase(content.mimeType);
    static const std::string kNoBytes;
    const std::string& bytes = content.bytes ? *content.bytes : kNoBytes;
    if (type == "application/pdf" || PDFDocument::looksLikePDF(bytes)) {
        std::weak_ptr<UIResponder> weakSelf = weak_from_this();
        PDFDocument::open(bytes, [weakSelf, generation](std::shared_ptr<PDFDocument> pdf) {
            auto self = std::static_pointer_cast<UIWebView>(weakSelf.lock());
            if (self && generation == self->m_generation)
                self->pdfRead(pdf);
        });
        return;
    }
    // An HTML page goes to its renderer as it came, uncopied.
    std::string converted;
    const bool asHTML =
        type.empty() || type.find("html") != std::string::npos || (type.rfind("text/", 0) == 0 && type != "text/plain");
    if (type == "text/plain")
        converted = "<pre style=\"white-space: pre-wrap\">" + escapeHTML(bytes) + "</pre>";
    else if (!asHTML)
        converted = sniffedHTML(bytes);
    const std::string& html = asHTML ? bytes : converted;
    // The page is parsed once, by its renderer: its layout and what its scripts see come from
    // the same tree. The load goes on once the page is read and laid out; meanwhile the view
    // answers.
    auto page = WebPage::create(html, m_request.url);
    m_loadPage = page;
    m_documentView->setViewportHeight(bounds().size.height);
    m_documentView->showPage(page, "", "");
    page->layout(bounds().size.width, bounds().size.height);
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    page->whenSettled([weakSelf, generation, page] {
        if (auto self = std::static_pointer_cast<UIWebView>(weakSelf.lock()))
            self->pageRead(generation, page);
    });
}

void UIWebView::pageRead(uint64_t generation, const std::shared_ptr<WebPage>& page)
{
    if (generation != m_generation || m_documentView->page() != page)
        return;
    auto keepAlive = weak_from_this().lock();
    const HTMLDocument document = page->document();
    setDocument(*javaScriptContext(), document.title(), document.text());
    m_state = {document.title(), ""};
    m_documentView->setTitle(document.title());
    m_documentView->setText(document.text());
    if (page->failed())
        showFailure();
    runPageScripts(generation, document);
}

void UIWebView::pdfRead(const std::shared_ptr<PDFDocument>& pdf)
{
    auto keepAlive = weak_from_this().lock();
    const double pageWidth = pdf && pdf->pageCount() ? pdf->pageSize(0).width : 0;
    if (pdf)
        m_documentView->showPDF(pdf, m_scalesPageToFit && pageWidth > 0 ? bounds().size.width / pageWidth : 1);
    else
        m_documentView->clear();
    setDocument(*javaScriptContext(), "", "");
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    refreshFromDocument([weakSelf, generation = m_generation] {
        auto self = std::static_pointer_cast<UIWebView>(weakSelf.lock());
        if (self && self->m_generation == generation)
            self->documentShown();
    });
}

// The load finishes once the view shows the document as its scripts left it.
void UIWebView::documentShown()
{
    m_hasDocument = true;
    // A new page starts at its top.
    m_scrollView->setContentOffset(CGPointMake(0, 0));
    updateContentSize();
    m_loading = false;
    if (auto d = delegate())
        d->webViewDidFinishLoad(this);
}

// The page's scripts in order, then its load listeners; one that throws does not stop the others.
// Together they have the context's time budget: past it they are stopped, and the page shows as
// the last script that ended left it. The load finishes after them, unless one started another.
void UIWebView::runPageScripts(uint64_t generation, const HTMLDocument& document)
{
    auto context = javaScriptContext();
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    const auto current = [weakSelf, generation, shown = context.get()] {
        auto self = std::static_pointer_cast<UIWebView>(weakSelf.lock());
        return self && self->m_generation == generation && self->m_context.get() == shown ? self : nullptr;
    };
    context->beginTimeBudget();
    for (const auto& script : document.scripts()) {
        context->evaluateScript(script);
        documentState(*context, [current](const std::optional<DocumentState>& state) {
            if (auto self = current(); self && state)
                self->m_state = *state;
        });
    }
    context->evaluateScript("__travonixFinish()");
    context->endTimeBudget();
    refreshFromDocument([current] {
        if (auto self = current())
            self->documentShown();
    });
}

void UIWebView::failLoad(uint64_t generation, const NSError& error)
{
    if (generation != m_generation)
        return;
    auto keepAlive = weak_from_this().lock();
    m_task.reset();
    m_loading = false;
    if (auto d = delegate())
        d->didFailLoadWithError(this, error);
}

// MARK: - Scripts and what is shown

void UIWebView::stringByEvaluatingJavaScriptFromString(const std::string& script,
                                                       std::function<void(const std::string& value)> completion)
{
    auto answer = std::make_shared<std::string>();
    javaScriptContext()->evaluateScript(script, [answer](const JSValue& value) { *answer = stringOf(value); });
    refreshFromDocument([answer, completion = std::move(completion)] {
        if (completion)
            completion(*answer);
    });
}

void UIWebView::documentState(JSContext& context, std::function<void(const std::optional<DocumentState>&)> done)
{
    context.evaluateScript("__travonixState()", [done = std::move(done)](const JSValue& state) {
        const auto parsed = state.type() == JSValue::Type::String
                                ? nlohmann::json::parse(state.toString(), nullptr, false)
                                : nlohmann::json();
        if (parsed.is_discarded() || !parsed.is_object())
            return done(std::nullopt);
        done(DocumentState{parsed.value("title", ""), parsed.value("background", "")});
    });
}

// The view shows the document as the context's scripts left it, then runs `then`.
void UIWebView::refreshFromDocument(std::function<void()> then)
{
    auto context = javaScriptContext();
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    documentState(*context,
                  [weakSelf, shown = context.get(), then = std::move(then)](const std::optional<DocumentState>& state) {
                      auto self = std::static_pointer_cast<UIWebView>(weakSelf.lock());
                      if (self && state && self->m_context.get() == shown)
                          self->showDocument(*state);
                      if (then)
                          then();
                  });
}

void UIWebView::showDocument(const DocumentState& state)
{
    m_state = state;
    if (!m_documentView->pdf())
        m_documentView->setTitle(state.title);
    if (auto color = cssColor(state.background))
        m_documentView->setBackgroundColor(*color);
}

std::string UIWebView::pageTitle() const
{
    return m_state.title;
}

const std::string& UIWebView::pageText() const
{
    return m_documentView->text();
}

std::shared_ptr<WebPage> UIWebView::page() const
{
    return m_documentView->page();
}

std::shared_ptr<PDFDocument> UIWebView::pdfDocument() const
{
    return m_documentView->pdf();
}

void UIWebView::updateContentSize()
{
    const CGSize size = bounds().size;
    const double documentHeight = m_documentView->contentHeightForWidth(size.width);
    const double documentWidth = m_documentView->contentWidthForWidth(size.width);
    m_documentView->setFrame(CGRectMake(0, 0, documentWidth, documentHeight));
    // A page is at least as tall as the web view, as on the phone.
    const CGSize content{documentWidth, std::max(documentHeight, size.height)};
    m_scrollView->setContentSize(content);
    m_contentSizeSet = content;
}

// MARK: - A page that could not be shown

void UIWebView::showFailure()
{
    auto page = m_documentView->page();
    // A page left for another load shows no failure.
    if (!page || !page->failed() || (m_loading && m_loadPage.lock() != page))
        return;
    if (!m_failureView) {
        m_failureView = UIView::create(bounds());
        m_failureView->setBackgroundColor(UIColor::whiteColor());
        m_failureMessage = UILabel::create(CGRectZero);
        m_failureMessage->setText("页面无法显示");
        m_failureMessage->setTextColor(UIColor::grayColor());
        m_failureView->addSubview(m_failureMessage);
        m_retryButton = UIButton::buttonWithType(UIButtonType::System);
        m_retryButton->setTitle("重试", UIControlStateNormal);
        m_retryButton->addTarget(weakAction(this, &UIWebView::retryTapped), UIControlEventTouchUpInside);
        m_failureView->addSubview(m_retryButton);
        addSubview(m_failureView);
    }
    m_failureView->setHidden(false);
    layoutFailure();
    bringSubviewToFront(m_failureView.get());
}

// The message above its retry, in the middle of the view; in a view too low for both, side by
// side. Neither goes under the status strip.
void UIWebView::layoutFailure()
{
    if (!m_failureView || m_failureView->isHidden())
        return;
    const CGSize size = bounds().size;
    m_failureView->setFrame(bounds());
    double top = 0;
    if (window() && !UIApplication::sharedApplication().isStatusBarHidden())
        top = std::clamp(UIStatusBarHeight - convertPointToView(CGPointMake(0, 0), nullptr).y, 0.0, size.height);
    const double height = size.height - top;
    constexpr double kLine = 36, kGap = 8, kRetryWidth = 80;
    if (height >= 2 * kLine + kGap) {
        const double y = top + (height - 2 * kLine - kGap) / 2;
        m_failureMessage->setTextAlignment(NSTextAlignment::Center);
        m_failureMessage->setFrame(CGRectMake(0, y, size.width, kLine));
        m_retryButton->setFrame(CGRectMake((size.width - kRetryWidth) / 2, y + kLine + kGap, kRetryWidth, kLine));
    } else {
        const double line = std::min(kLine, height);
        const double y = top + (height - line) / 2;
        m_failureMessage->setTextAlignment(NSTextAlignment::Right);
        m_failureMessage->setFrame(CGRectMake(0, y, std::max(0.0, size.width / 2 + 20), line));
        m_retryButton->setFrame(CGRectMake(size.width / 2 + 28, y, kRetryWidth, line));
    }
}

void UIWebView::retryTapped(UIButton*)
{
    reload();
}

// MARK: - Links

// The tap counts for the page's calls before its click handlers run; a link is followed after
// them, unless one prevented it or started another load.
void UIWebView::documentTapped(UIGestureRecognizer* recognizer)
{
    auto keepAlive = weak_from_this().lock();
    m_callRation->noteTap();
    auto page = m_documentView->page();
    if (!page)
        return;
    const CGPoint point = recognizer->locationInView(m_documentView.get());
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // A tap on the page still shown.
    const auto stillShown = [weakSelf, page, generation = m_generation] {
        auto self = std::static_pointer_cast<UIWebView>(weakSelf.lock());
        return self && self->m_generation == generation && self->m_documentView->page() == page ? self : nullptr;
    };
    page->clickableAt(point, [stillShown, page, point](std::vector<ClickChain::Element> chain) {
        auto self = stillShown();
        if (!self)
            return;
        dispatchClick(*self->javaScriptContext(), chain, [stillShown, page, point](bool prevented) {
            if (prevented || !stillShown())
                return;
            page->linkAt(point, [stillShown](std::optional<std::string> url) {
                if (auto self = stillShown(); self && url)
                    self->followLink(*url);
            });
        });
        self->refreshFromDocument();
    });
}

void UIWebView::followLink(const std::string& url)
{
    auto keepAlive = weak_from_this().lock();
    if (lowercaseSchemeOf(url) == "javascript") {
        stringByEvaluatingJavaScriptFromString(URLEncoding::percentUnescape(url.substr(url.find(':') + 1)));
        return;
    }
    NSURLRequest request;
    request.url = url;
    if (!askToStart(request, UIWebViewNavigationType::LinkClicked))
        return;
    // A page the application opened from its own files may lead to others of them; any other page
    // only to the bundle's documents.
    const std::string scheme = lowercaseSchemeOf(url);
    if ((scheme != "http" && scheme != "https" && scheme != "file" && scheme != "about") ||
        refusedFile(url, lowercaseSchemeOf(m_request.url) == "file")) {
        UIApplication::sharedApplication().openURL(url);
        return;
    }
    beginLoad(request, Source::Request);
}

void UIWebView::didMoveToWindow()
{
    m_callRation->setOnScreen(window() != nullptr);
}

void UIWebView::layoutSubviews()
{
    m_scrollView->setFrame(bounds());
    layoutFailure();
    // Follow the size only while the content size is still the page's (a screen may set its own).
    if (m_hasDocument && m_scrollView->contentSize() == m_contentSizeSet)
        updateContentSize();
}
