/*
 * Shows a grey page with one notice label, normally made through placeholderIn, which keeps a
 * single instance in the caller's own pointer.
 */
#include "usercenter/NoContentView.h"

#include "UIFont.h"
#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

std::shared_ptr<NoContentView> NoContentView::create(CGRect frame)
{
    return std::make_shared<NoContentView>(frame);
}

NoContentView::NoContentView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(Palette::separatorGrey());
    m_noticeLabel = ViewFactory::label(CGRectZero, {UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14)),
                                                    Palette::textSecondary(), NSTextAlignment::Center});
    addSubview(m_noticeLabel);
}

std::shared_ptr<NoContentView> NoContentView::placeholderIn(std::shared_ptr<NoContentView>& held, UIView& view,
                                                            const std::string& title)
{
    // The size, title and hidden state are set on the first call alone. Later calls leave them as
    // they are, so a new title needs setTitle, and showing or hiding the page is up to the caller.
    if (!held) {
        held = create(CGRectMake(0, 0, DesignSpace::screenWidth(), view.bounds().size.height));
        held->setTitle(title);
        held->setHidden(true);
        view.addSubview(held);
    }
    // Subviews added since the last call would otherwise cover the page.
    view.bringSubviewToFront(held.get());
    return held;
}

void NoContentView::setTitle(const std::string& title)
{
    m_noticeLabel->setText(title);
}

void NoContentView::layoutSubviews()
{
    UIView::layoutSubviews();
    const double h = DesignSpace::y(17);
    m_noticeLabel->setFrame(CGRectMake(0, (bounds().size.width - h) / 2, DesignSpace::screenWidth(), h));
}
