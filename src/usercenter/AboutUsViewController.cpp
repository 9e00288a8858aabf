/*
 * Builds a fixed page from top to bottom in viewDidLoad: logo, company name, then the description.
 * Each block takes its top from the bottom of the one above, so the order of the steps matters.
 * The text is measured before its view is made, and that height sets both the text view and the
 * scroll view's content size.
 */
#include "usercenter/AboutUsViewController.h"

#include "NSAttributedString.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIScrollView.h"
#include "UITextView.h"
#include "common/AppKitSettings.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

#include <cmath>

using DesignSpace::x;
using DesignSpace::y;

// The telephone number comes from AppKitSettings, so a change there shows up here; the rest of the
// text is fixed.
std::string AboutUsViewController::aboutText()
{
    return "    Travonix，让旅行生活装进每个人的口袋。\n"
           "    Travonix是一款面向旅行者的移动互联网应用，以旅游保险为切入点，聚合各类出行服务，"
           "围绕行程展开：行前有保障地做出决定，行中交流吃、住、行、游、购、娱，行后享受金融服务，"
           "致力于打造连接旅行社、保险与救援、银行服务的社群化营销平台。\n"
           "    【Travonix】精选优质旅游保险产品，为旅途中的各种风险保驾护航。\n"
           "    【Travonix】隶属于途安保险经纪有限公司，十六年专注旅游行业保险服务。\n"
           "    【Travonix】更多低价旅游服务产品，敬请期待。\n"
           "    欢迎联系Travonix：\n"
           "    -微信订阅号：Travonix旅行\n"
           "    -微信服务号：Travonix服务\n"
           "    -客服电话：" +
           AppKitSettings::serviceTelephone() +
           "\n"
           "    -电子邮箱：service@travonix.test";
}

void AboutUsViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    addBackButton();
    setTitle("关于我们");
    const double W = DesignSpace::screenWidth();
    m_pageScrollView = UIScrollView::create(CGRectMake(0, 0, W, DesignSpace::screenHeight() - Metrics::kTopBarsHeight));
    m_pageScrollView->setShowsVerticalScrollIndicator(false);
    m_pageScrollView->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(m_pageScrollView);

    auto logo = UIImageView::create(CGRectZero);
    auto picture = UIImage::imageNamed("company_logo");
    // Without the picture the logo becomes an empty frame, and the name below still gets a valid
    // position from it.
    const CGSize size = picture ? picture->size() : CGSizeMake(0, 0);
    // Both sides scale by the screen's width so the logo keeps its proportions, apart from
    // rounding: 100 by 60 on a 414-point screen becomes 110 by 66.
    const double logoWidth = std::floor(size.width * W / 375);
    const double logoHeight = std::floor(size.height * W / 375);
    // Half of the leftover width on each side centres the logo: (414 - 110) / 2 = 152.
    logo->setFrame(CGRectMake((W - logoWidth) / 2, y(29), logoWidth, logoHeight));
    logo->setImage(picture);
    m_pageScrollView->addSubview(logo);

    m_companyNameLabel = ViewFactory::label(CGRectMake(0, CGRectGetMaxY(logo->frame()) + y(20), W, 15),
                                            ViewFactory::bodyLabel(Palette::textMain(), 15, NSTextAlignment::Center),
                                            "途安保险经纪有限公司");
    m_pageScrollView->addSubview(m_companyNameLabel);

    NSAttributes attributes;
    attributes.font = ViewFactory::font(14);
    attributes.foregroundColor = Palette::textMain();
    NSParagraphStyle paragraph;
    paragraph.lineSpacing = x(14);
    attributes.paragraphStyle = paragraph;
    const NSAttributedString text(aboutText(), attributes);
    // The text wraps at the screen's width less the side margins, and 1e6 stands for no height
    // limit. The added 4 * x(14), four line spacings, gives the text view spare room beyond the
    // measured height.
    const double height = text.boundingRectWithSize(CGSizeMake(W - x(30), 1e6)).size.height + 4 * x(14);
    const double top = CGRectGetMaxY(m_companyNameLabel->frame()) + y(25);
    m_contentTextView = UITextView::create(CGRectMake(x(15), top, W - 2 * x(15), height));
    // The text view is as tall as its text, so the page around it does the scrolling.
    m_contentTextView->setScrollEnabled(false);
    m_contentTextView->setEditable(false);
    m_contentTextView->setAttributedText(text);
    m_pageScrollView->addSubview(m_contentTextView);
    // The content ends where the text view ends; the page scrolls once this exceeds the scroll
    // view's height.
    m_pageScrollView->setContentSize(CGSizeMake(W, top + height));
}
