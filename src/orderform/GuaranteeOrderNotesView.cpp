/*
 * Lays out a titled section over a web view of HTML text and fits the web view to its content once
 * that has loaded. The constructor only builds the subviews; the factory goes on to set the
 * delegate and load the text, so a section made without it stays empty. The load callback
 * stretches the web view but not the section, which clips its children, so how much shows depends
 * on the section's own height.
 */
#include "orderform/GuaranteeOrderNotesView.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIScrollView.h"
#include "UITapGestureRecognizer.h"
#include "UIWebView.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<GuaranteeOrderNotesView> GuaranteeOrderNotesView::create(CGRect frame, const std::string& title,
                                                                         const std::string& info)
{
    auto section = std::make_shared<GuaranteeOrderNotesView>(frame, title);
    // Set before the load starts, so that the callback which resizes the web view reaches this
    // section.
    section->m_webView->setDelegate(weakSelf(section.get()));
    section->m_webView->loadHTMLString(info);
    return section;
}

GuaranteeOrderNotesView::GuaranteeOrderNotesView(CGRect frame, const std::string& title) : UIView(frame)
{
    const double W = DesignSpace::screenWidth();
    setClipsToBounds(true);
    setBackgroundColor(UIColor::whiteColor());

    m_clickView = UIView::create(CGRectMake(0, 0, W, y(40)));
    m_clickView->setBackgroundColor(UIColor::whiteColor());
    addSubview(m_clickView);

    auto titleLabel = UILabel::create(CGRectMake(x(10), y(17), W - x(10), y(16)));
    titleLabel->setTextColor(Palette::themeBlue());
    titleLabel->setFont(UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14)));
    titleLabel->setText(title);
    m_clickView->addSubview(titleLabel);

    m_expandButton = UIButton::create(CGRectMake(W - x(45), y(12), x(30), y(30)));
    m_expandButton->setImage(UIImage::imageNamed("guarantee_order_shrink"), UIControlStateNormal);
    m_expandButton->setImage(UIImage::imageNamed("guarantee_order_expand"), UIControlStateSelected);
    // The mark lies partly over the strip; taking no touches, it lets a tap there reach the
    // strip's recogniser.
    m_expandButton->setUserInteractionEnabled(false);
    addSubview(m_expandButton);

    m_webView = UIWebView::create(CGRectMake(0, y(50), W, y(40)));
    m_webView->scrollView()->setScrollEnabled(false);
    addSubview(m_webView);
}

void GuaranteeOrderNotesView::addTarget(UIGestureRecognizer::Action action)
{
    m_clickView->addGestureRecognizer(UITapGestureRecognizer::create(std::move(action)));
}

double GuaranteeOrderNotesView::viewHeightWithWebview(const UIWebView& webView)
{
    // The added y(50) must equal the web view's top in the constructor, or the expanded section
    // would cut the text or leave a gap.
    return webView.scrollView()->contentSize().height + y(50);
}

void GuaranteeOrderNotesView::webViewDidFinishLoad(UIWebView* webView)
{
    CGRect frame = webView->frame();
    frame.size.height = webView->scrollView()->contentSize().height;
    webView->setFrame(frame);
}
