/*
 * Shows a document in a web view: an HTML text, a downloaded policy file, or a built-in text laid
 * as native views into the web view's scroll area. The flags set at creation choose among these in
 * setsubViews. A finished download leaves its path in a member, and the share button works from
 * that path. When a load starts and when it finishes, a new bridge object goes into the page's
 * script context, if there is one, and it can open a product detail only for pages that
 * servesOwnPage accepts.
 */
#include "catalogue/GuaranteeWebViewController.h"

#include "JSContext.h"
#include "NSBundle.h"
#include "NSURLSession.h"
#include "UIBarButtonItem.h"
#include "UIDocumentInteractionController.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UITextView.h"
#include "UIWebView.h"
#include "URLEncoding.h"
#include "WeakSelf.h"
#include "catalogue/KEMJsBridgeModel.h"
#include "common/AppKitSettings.h"
#include "net/PolicyFileCore.h"
#include "net/ServerAddress.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"

namespace {

// Used both to measure a text and to draw it; with different attributes the computed height would
// not match the text on screen.
NSAttributes documentAttributes()
{
    NSAttributes attributes;
    attributes.font = UIFont::systemFontOfSize(DesignSpace::x(14));
    attributes.foregroundColor = Palette::textMain();
    NSParagraphStyle paragraph;
    paragraph.lineSpacing = 10;
    attributes.paragraphStyle = paragraph;
    return attributes;
}

} // namespace

// The hotline number is read from AppKitSettings at the call, so the text is put together anew
// each time.
std::string GuaranteeWebViewController::customerNoticeText()
{
    return "尊敬的投保人：特旅诺保险经纪有限公司作为您的保险经纪人，以居间方式为您提供保险服务。根据《中华人民共和国保"
           "险法》"
           "和《保险经纪人监管规定》的要求，现将本公司的有关事项告知如下，请您确认：\n"
           "公司名称：特旅诺保险经纪有限公司\n"
           "住所/经营场所：上海市浦东新区世纪大道100号环球金融中心36层\n"
           "业务范围：为投保人拟订投保方案、选择保险人、办理投保手续；协助被保险人或者受益人进行索赔；再保险经纪业务；"
           "为委托人提供防灾、"
           "防损或者风险评估、风险管理咨询服务；中国保监会批准的其他业务。\n"
           "投保前告知事项：投保前请您仔细阅读保险条款，特别是保险责任、责任免除、免赔额、犹豫期、索赔程序、退保及未成"
           "年人保额限制等内容，"
           "如有疑问可要求本公司工作人员进行解释说明。\n"
           "法律责任：因本公司过错给您造成损失的，本公司依法承担赔偿责任。\n"
           "其他告知事项：本公司已按规定投保职业责任保险。\n"
           "联系人及联系方式：客户服务热线 " +
           AppKitSettings::serviceTelephone() +
           "\n"
           "公司网址：www.travonix.example\n"
           "如您发现本公司及工作人员存在误导销售等行为，请保留相关证据并进行投诉。投诉电话：400-820-"
           "0001；信函投诉地址：上海市浦东新区"
           "世纪大道100号环球金融中心36层客户服务部，邮编200120；网络投诉地址：www.travonix.example/complaint\n"
           "以上告知事项敬请随时查询、核实。\n"
           "附：各分支机构联系方式";
}

std::string GuaranteeWebViewController::serviceNoteText()
{
    return "一.凭本保单及护照，可领取金卡一张，在环宇免税店、海岸免税城购物享受八五折优惠；\n"
           "    二.凭本保单，在Halvorne指定的十二家医疗美容机构消费享受九折优惠。";
}

// The fields are filled after construction, and viewDidLoad reads them, so they must be set before
// the view is loaded.
std::shared_ptr<GuaranteeWebViewController> GuaranteeWebViewController::create(Input input)
{
    auto screen = std::make_shared<GuaranteeWebViewController>();
    screen->m_titleStr = std::move(input.titleStr);
    screen->m_htmlStr = std::move(input.htmlStr);
    screen->m_isDic = input.isDic;
    screen->m_isShare = input.isShare;
    screen->m_isService = input.isService;
    return screen;
}

void GuaranteeWebViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // A starting title: setsubViews runs later and replaces it in the share and service modes.
    setTitle(m_titleStr);
    addBackButton();
    if (m_isShare) {
        navigationItem()->setRightBarButtonItem(UIBarButtonItem::initWithBarButtonSystemItem(
            UIBarButtonSystemItem::Action, weakAction(this, &GuaranteeWebViewController::sharePdfBtnClick)));
    }
    setsubViews();
}

NavigationBarStyle GuaranteeWebViewController::navigationBarStyle() const
{
    return NavigationBarStyle::theme(UIFont::systemFontOfSize(18));
}

void GuaranteeWebViewController::setsubViews()
{
    const CGRect screen = UIScreen::mainScreen().bounds();
    m_webView = UIWebView::create(CGRectMake(0, 0, screen.size.width, screen.size.height - Metrics::kTopBarsHeight));
    // Set before a load begins, or the first page's start would pass without the bridge being
    // installed.
    m_webView->setDelegate(weakSelf(this));
    m_webView->setBackgroundColor(UIColor::whiteColor());
    view()->addSubview(m_webView);
    // Not part of the choice below: the notice is laid over the web view and one of the three
    // branches still runs. With isDic alone, that is the load of m_htmlStr.
    if (m_isDic)
        loadDoc();
    // Sharing is tested first, so it wins if isService is set as well.
    if (m_isShare) {
        setTitle("电子保单");
        m_webView->setScalesPageToFit(true);
        loadPdf();
    } else if (m_isService) {
        setTitle("增值服务");
        loadsever();
    } else {
        m_webView->loadHTMLString(m_htmlStr);
    }
}

// The text view neither scrolls nor takes touches, so drags reach the web view's scroll view
// beneath. Its frame therefore has to be tall enough for the whole text.
void GuaranteeWebViewController::addScrollingText(const std::string& text, CGRect frame)
{
    auto textView = UITextView::create(frame);
    textView->setEditable(false);
    textView->setScrollEnabled(false);
    textView->setUserInteractionEnabled(false);
    textView->setAttributedText(NSAttributedString(text, documentAttributes()));
    m_webView->scrollView()->addSubview(textView);
}

void GuaranteeWebViewController::loadDoc()
{
    const double W = DesignSpace::screenWidth();
    const std::string notice = customerNoticeText();
    // The 100000 is merely a height no text here reaches, so the width alone decides how the lines
    // wrap and t is the full height.
    const double t = NSStringDrawing::boundingRectWithSize(notice, CGSizeMake(W, 100000),
                                                           NSStringDrawingUsesLineFragmentOrigin, documentAttributes())
                         .size.height;
    addScrollingText(notice, CGRectMake(0, 0, W, t + 25));
    // The picture starts where the text's frame ends. With t = 900 and y(760) = 760, the text
    // covers 0 to 925, the picture 925 to 1685, and the content is 1685 high.
    auto contacts = UIImageView::create(CGRectMake(5, t + 25, W - 10, DesignSpace::y(760)));
    contacts->setImage(UIImage::imageNamed("iv_contact"));
    m_webView->scrollView()->addSubview(contacts);
    // Remembered because a page load sets the scroll size from its own content;
    // webViewDidFinishLoad puts this one back.
    m_noticeContentSize = CGSizeMake(W, t + DesignSpace::y(760) + 25);
    m_webView->scrollView()->setContentSize(*m_noticeContentSize);
}

void GuaranteeWebViewController::loadsever()
{
    const double W = DesignSpace::screenWidth();
    const std::string note = serviceNoteText();
    // Measured at W - 10, the width of the frame below; another width would break the lines
    // elsewhere and give a wrong height.
    const double t = NSStringDrawing::boundingRectWithSize(note, CGSizeMake(W - 10, 100000),
                                                           NSStringDrawingUsesLineFragmentOrigin, documentAttributes())
                         .size.height;
    addScrollingText(note, CGRectMake(5, 10, W - 10, t + 25));
}

// The policy file, downloaded into Documents and shown once it is there.
void GuaranteeWebViewController::loadPdf()
{
    // In this mode m_htmlStr holds the policy file's address, not HTML. The returned task may be
    // null; if not, it stays suspended until resume.
    m_download = PolicyFileCore::downloadPolicy(m_htmlStr, weakAction(this, &GuaranteeWebViewController::showPdf));
    if (m_download)
        m_download->resume();
}

// A failed download says so in the screen's own words.
void GuaranteeWebViewController::showPdf(Expected<std::string> path)
{
    if (!path)
        return promptMessage(kDownloadFailedText);
    // Set on success alone, so a filled m_pdfPath also tells sharePdfBtnClick that there is a file
    // to hand over.
    m_pdfPath = *path;
    NSURLRequest request;
    request.url = URLEncoding::fileURLWithPath(*path);
    m_webView->loadRequest(request);
}

void GuaranteeWebViewController::sharePdfBtnClick()
{
    // The button is on screen from the start, so it can be tapped before the file has arrived.
    if (!m_pdfPath) {
        promptMessage("请稍后");
        return;
    }
    // Kept in a member because UIKit does not retain this controller: a local one would be
    // destroyed while its menu is still open.
    m_documentController =
        UIDocumentInteractionController::interactionControllerWithURL(URLEncoding::fileURLWithPath(*m_pdfPath));
    // A false result means that no installed application accepts the file.
    if (!m_documentController->presentOpenInMenuFromRect(CGRectZero, view(), true))
        promptMessage(kNoApplicationText);
}

// Pages the application itself serves: the HTML texts it loads from its server's replies (no base
// address), files of its bundle and pages of its server. Never the downloaded policy or a page a
// link led to elsewhere.
bool GuaranteeWebViewController::servesOwnPage() const
{
    const std::string& url = m_webView->request().url;
    // HTML loaded without a base address reports this URL. In share mode the viewer loads a file
    // and no HTML text, so a blank page is not counted there.
    if (url == "about:blank")
        return !m_isShare;
    // The closing slash limits the match to the directory itself: for a bundle at /a/App.app, a
    // file under /a/App.app2/ does not match.
    const std::string bundlePrefix = "file://" + NSBundle::mainBundle().bundlePath() + "/";
    if (url.compare(0, bundlePrefix.size(), bundlePrefix) == 0)
        return url.find("/../") == std::string::npos;
    return ServerAddress::isOwnServer(url);
}

void GuaranteeWebViewController::webViewDidStartLoad(UIWebView*)
{
    // Installed this early so that scripts running during the load can already find the bridge.
    installBridge();
}

void GuaranteeWebViewController::webViewDidFinishLoad(UIWebView*)
{
    // A new page can bring a new script context, so the one filled at the start of the load may no
    // longer be in use.
    installBridge();
    // The page under the notice is laid out anew with each load: text and picture keep their length.
    if (m_noticeContentSize)
        m_webView->scrollView()->setContentSize(*m_noticeContentSize);
}

// A fresh bridge in the page's context; on a page the application does not serve it does nothing
// (it replaces the one the web view carries over from the previous page).
void GuaranteeWebViewController::installBridge()
{
    m_jsContext = m_webView->javaScriptContext();
    // With no context there is nowhere to put a bridge, and m_jsContext stays null until a later
    // load provides one.
    if (!m_jsContext)
        return;
    auto bridge = std::make_shared<KEMJsBridgeModel>();
    bridge->jsContext = m_jsContext;
    bridge->webView = m_webView;
    if (servesOwnPage()) {
        // The script context holds the bridge and this controller holds the context, so a strong
        // capture would close a cycle. Once the controller is gone, the call does nothing.
        bridge->pushInsurance = [weak = weakSelf(this)](const JSValue& productId, const JSValue&) {
            if (auto self = weak.lock())
                KEMJsBridgeModel::pushProductDetail(*self, productId.toString());
        };
    }
    m_jsContext->setObject(bridge, "AndroidView");
}
