/*
 * Lays out a white bar with a price label and two buttons, or one button as wide as the screen in
 * their place. The constructor builds the two-button form with a total of 0; a later singleButton
 * call hides those views and adds a new button. The owner supplies the tap actions and the price
 * text, which is kept as given beside the drawn form.
 */
#include "orderform/GuaranteeOrderView.h"

#include "NSAttributedString.h"
#include "TextUtils.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

#include <cmath>

using DesignSpace::x;

std::shared_ptr<GuaranteeOrderView> GuaranteeOrderView::create(CGRect frame)
{
    return std::make_shared<GuaranteeOrderView>(frame);
}

GuaranteeOrderView::GuaranteeOrderView(CGRect frame) : UIView(frame)
{
    const double W = DesignSpace::screenWidth();
    const double RH = frame.size.height;
    setBackgroundColor(UIColor::whiteColor());
    // With x(n) equal to n and a 375 wide screen, this button spans 256 to 375, the preview button
    // 136 to 255 and the label 10 to 136, so a change to one width has to be carried into the
    // others.
    m_purchaseButton = barButton(CGRectMake(W - x(119), 0, x(119), RH), "立即支付");
    m_previewButton = barButton(CGRectMake(W - x(239), 0, x(119), RH), "预览投保单");
    m_priceLabel = UILabel::create(CGRectMake(x(10), 0, W - x(249), RH));
    addSubview(m_priceLabel);
    totalPrice("0");
}

std::shared_ptr<UIButton> GuaranteeOrderView::barButton(CGRect frame, const std::string& title)
{
    auto button = UIButton::create(frame);
    button->setBackgroundColor(Palette::themeBlue());
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(std::floor(DesignSpace::fontSizeByHeight(14))));
    addSubview(button);
    return button;
}

void GuaranteeOrderView::totalPrice(const std::string& price)
{
    m_totalprice = price;
    // A total that cannot be worked out (a fee tier that is no price) is left out, caption and all.
    if (price.empty()) {
        m_priceLabel->setText("");
        return;
    }
    const std::string text = "合计: ¥ " + price;
    NSAttributes whole;
    whole.foregroundColor = Palette::priceRed();
    whole.font = UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(17));
    // The red style covers the whole text first; the caption style then overrides its first three
    // units. The range counts UTF-16 units, not the UTF-8 bytes of the std::string.
    NSAttributedString attributed(text, whole);
    NSAttributes caption;
    caption.foregroundColor = Palette::textMain();
    caption.font = UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14));
    attributed.addAttributes(caption, NSRange{0, TextUtils::utf16Length("合计:")});
    m_priceLabel->setAttributedText(attributed);
}

void GuaranteeOrderView::purchaseAddTarget(UIControl::Action action)
{
    m_purchaseButton->addTarget(std::move(action), UIControlEventTouchUpInside);
}

void GuaranteeOrderView::previewAddTarget(UIControl::Action action)
{
    m_previewButton->addTarget(std::move(action), UIControlEventTouchUpInside);
}

void GuaranteeOrderView::singleButton(const std::string& title, UIControl::Action action)
{
    m_purchaseButton->setHidden(true);
    m_previewButton->setHidden(true);
    m_priceLabel->setHidden(true);
    // The new button goes into no member, so purchaseButton() and previewButton() still return the
    // hidden pair.
    auto button = barButton(CGRectMake(0, 0, DesignSpace::screenWidth(), frame().size.height), title);
    button->addTarget(std::move(action), UIControlEventTouchUpInside);
}

void GuaranteeOrderView::buyGuaranteeWithTarger(UIControl::Action action)
{
    singleButton("确定", std::move(action));
}

void GuaranteeOrderView::modifyGuaranteeWithTarger(UIControl::Action action)
{
    singleButton("确定修改", std::move(action));
}
