/*
 * Lays out a detail row with a title, a value, an icon, a hidden hint and a web view below them.
 * The constructor builds it all through layoutAllSubViews(), which hands a first web view to
 * setWebView(); owners may later swap in another one the same way. When a page finishes loading,
 * the web view grows to its content and the new height goes to the m_webFinishLoad callback, so
 * the owner can adapt the row.
 */
#include "catalogue/GuaranteeDeTableViewCell.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UIWebView.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

using DesignSpace::x;
using DesignSpace::y;

GuaranteeDeTableViewCell::GuaranteeDeTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    setClipsToBounds(true);
    setBackgroundColor(UIColor::whiteColor());
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    layoutAllSubViews();
}

void GuaranteeDeTableViewCell::layoutAllSubViews()
{
    const double W = UIScreen::mainScreen().bounds().size.width;
    // Read while the constructor runs: the title and value labels keep this height unless someone
    // sets their frames later.
    const double height = frame().size.height;
    m_titleLabel = UILabel::create(CGRectMake(x(10), 0, 200, height));
    m_titleLabel->setTextColor(Palette::textMain());
    m_titleLabel->setFont(UIFont::systemFontOfSize(y(14)));
    // Runs from W - x(205) to W - x(55), which leaves a gap of x(10) before the button at W -
    // x(45).
    m_countLabel = UILabel::create(CGRectMake(W - x(205), 0, x(150), height));
    m_countLabel->setTextColor(Palette::textSecondary());
    m_countLabel->setFont(UIFont::systemFontOfSize(14));
    m_countLabel->setTextAlignment(NSTextAlignment::Right);
    m_rightButton = UIButton::create(CGRectMake(W - x(45), y(5), x(30), y(30)));
    m_rightButton->setImage(UIImage::imageNamed("guarantee_order_shrink"), UIControlStateNormal);
    m_rightButton->setImage(UIImage::imageNamed("guarantee_insured_selected"), UIControlStateSelected);
    // The button serves only as an indicator; with interaction off, touches on it go to the row.
    m_rightButton->setUserInteractionEnabled(false);
    m_promptLab = UILabel::create(CGRectMake(x(12.5), y(37), x(350), y(10)));
    m_promptLab->setTextColor(Palette::promptRed());
    m_promptLab->setFont(UIFont::systemFontOfSize(y(10)));
    m_promptLab->setText(kHint);
    m_promptLab->setHidden(true);
    // The element type is spelled out because the pointers have different types, from which a bare
    // braced list cannot be deduced.
    for (const auto& view :
         std::initializer_list<std::shared_ptr<UIView>>{m_titleLabel, m_countLabel, m_rightButton, m_promptLab})
        contentView()->addSubview(view);
    auto webView = UIWebView::create(CGRectMake(0, y(43), W, 50));
    webView->scrollView()->setBounces(false);
    setWebView(webView);
}

void GuaranteeDeTableViewCell::setWebView(std::shared_ptr<UIWebView> webView)
{
    // Removes the old web view only while it still sits in this cell; one that has been moved to
    // another parent stays there.
    if (m_webView && m_webView->superview() == contentView().get())
        m_webView->removeFromSuperview();
    m_webView = std::move(webView);
    if (!m_webView)
        return;
    // In the constructor no shared_ptr owns the cell yet, so no weak reference to it can be taken.
    // The delegate is set when this is called on an owned cell.
    if (weak_from_this().lock())
        m_webView->setDelegate(weakSelf(this));
    contentView()->addSubview(m_webView);
}

void GuaranteeDeTableViewCell::webViewDidFinishLoad(UIWebView* webView)
{
    if (!webView)
        return;
    const double height = webView->scrollView()->contentSize().height;
    // Only the height changes; origin and width stay. The frame is updated before the callback, so
    // the owner already sees the final size.
    CGRect frame = webView->frame();
    frame.size.height = height;
    webView->setFrame(frame);
    if (m_webFinishLoad)
        m_webFinishLoad(height);
    m_rightButton->setHidden(true);
}
