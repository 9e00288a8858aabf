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
