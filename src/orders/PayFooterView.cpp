/*
 * Shows the service telephone number as one tappable line and, on a tap, opens it as a telephone
 * link. The constructor builds the line from the configured number; create() wires the tap
 * afterwards. The number is read from the settings both for the text and again at the tap, so the
 * view stores no copy of it.
 */
#include "orders/PayFooterView.h"

#include "UIApplication.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UILabel.h"
#include "URLEncoding.h"
#include "WeakSelf.h"
#include "common/AppKitSettings.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

#include <cctype>

namespace {

constexpr double kFooterHeaderHeight = 32;
constexpr double kLineHeight = 44;

std::shared_ptr<UIView> footerSeparator(double top)
{
    auto line = UIView::create(CGRectMake(10, top, DesignSpace::screenWidth() - 20, 1));
    line->setBackgroundColor(Palette::separatorGrey().colorWithAlphaComponent(0.7));
    return line;
}

std::shared_ptr<UILabel> greyLabel(const std::string& text, CGRect frame)
{
    auto label = UILabel::create(frame);
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(14)));
    label->setTextColor(Palette::textSecondary());
    return label;
}

} // namespace

std::shared_ptr<PayFooterView> PayFooterView::create(CGRect frame)
{
    auto view = std::make_shared<PayFooterView>(frame);
    // The button already exists here, since the constructor made it; the tap target waits until a
    // shared_ptr owns the view.
    view->m_phoneLine->addTarget(weakAction(view.get(), &PayFooterView::callcustom), UIControlEventTouchUpInside);
    return view;
}

PayFooterView::PayFooterView(CGRect frame) : UIView(frame)
{
    const double W = DesignSpace::screenWidth();
    setBackgroundColor(UIColor::whiteColor());
    addSubview(greyLabel("理赔服务", CGRectMake(10, 0, W - 20, kFooterHeaderHeight)));
    addSubview(footerSeparator(kFooterHeaderHeight));
    m_phoneLine = UIButton::create(CGRectMake(0, kFooterHeaderHeight + 1, W, kLineHeight));
    auto text = greyLabel("全国咨询电话:" + serviceTelephone(), CGRectMake(10, 0, W - 20, kLineHeight));
    // The label covers the button almost completely, so it must let touches through to it.
    text->setUserInteractionEnabled(false);
    m_phoneLine->addSubview(text);
    addSubview(m_phoneLine);
    addSubview(footerSeparator(kFooterHeaderHeight + 1 + kLineHeight));
}

std::string PayFooterView::serviceTelephone()
{
    return AppKitSettings::serviceTelephone();
}

std::string PayFooterView::telephoneURL(const std::string& number)
{
    // Works byte by byte and keeps the length: "12 34/5" becomes "12-34-5", and a three-byte UTF-8
    // character becomes three dashes. The cast matters because std::isdigit is undefined for
    // negative values, which bytes above 127 can be where char is signed.
    std::string kept;
    for (char c : number)
        kept += (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '(' || c == ')') ? c : '-';
    return "tel://" + URLEncoding::percentEscape(kept);
}

void PayFooterView::callcustom()
{
    // The platform asks the person to confirm before it calls.
    UIApplication::sharedApplication().openURL(telephoneURL(serviceTelephone()));
}
