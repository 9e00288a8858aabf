/*
 * Lays out a product card: the picture on the left and five text lines in a column on the right.
 * The constructor places everything once, from the screen width and not from the frame's.
 * setPayment only replaces texts and picture, so it can be called again for another order without
 * adding subviews.
 */
#include "orders/InsuranceProductInfoView.h"

#include "NSAttributedString.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "catalogue/InsuranceImageView.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

#include <cmath>

namespace {

constexpr double kPictureWidth = 140;
constexpr double kPictureHeight = 116;

// "caption value" with the caption in grey and the rest in the price colour.
NSAttributedString captioned(const std::string& caption, const std::string& value)
{
    const UIFont font = UIFont::systemFontOfSize(DesignSpace::fontSize(13));
    NSAttributes grey;
    grey.font = font;
    grey.foregroundColor = Palette::textSecondary();
    NSAttributes red;
    red.font = font;
    red.foregroundColor = Palette::priceRed();
    NSAttributedString text(caption, grey);
    text.appendString(" " + value, red);
    return text;
}

} // namespace

std::shared_ptr<InsuranceProductInfoView> InsuranceProductInfoView::create(CGRect frame)
{
    return std::make_shared<InsuranceProductInfoView>(frame);
}

InsuranceProductInfoView::InsuranceProductInfoView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::whiteColor());
    m_imageView = InsuranceImageView::create(CGRectMake(10, 0, kPictureWidth, kPictureHeight));
    m_imageView->setIsCenter(true);
    addSubview(m_imageView);

    // The picture's margin of 10, its width of 140 and a gap of 5 put the text at 155. With 10
    // kept free on the right, a screen 375 wide leaves 210 for it.
    const double left = 10 + kPictureWidth + 5;
    const double width = DesignSpace::screenWidth() - left - 10;
    // The phone's system font is about 1.2 em high; the card's five lines are spaced by that.
    const double lineHeight = std::ceil(DesignSpace::fontSize(13) * 1.2);
    const double nameHeight = std::ceil(DesignSpace::fontSize(14) * 1.2);
    m_nameLabel = UILabel::create(CGRectMake(left, DesignSpace::y(10), width, nameHeight));
    m_nameLabel->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(14)));
    m_nameLabel->setTextColor(Palette::textMain());
    addSubview(m_nameLabel);
    double top = DesignSpace::y(10) + nameHeight;
    // The list holds the addresses of the members, so the loop creates the labels in place, and
    // its order is their order on screen. top is the bottom edge of the line above.
    for (auto* line : {&m_formLabel, &m_peopleAmountLabel, &m_orderNumLabel, &m_priceLabel}) {
        top += DesignSpace::y(5);
        *line = UILabel::create(CGRectMake(left, top, width, lineHeight));
        addSubview(*line);
        top += lineHeight;
    }
}

void InsuranceProductInfoView::setPayment(const InsurancePaymentRequest& payment)
{
    const auto& card = payment.card;
    m_imageView->reloadImageStr(card.image, card.typeName);
    m_nameLabel->setText(card.name);
    m_formLabel->setAttributedText(captioned("保单形式:", "电子保单"));
    m_peopleAmountLabel->setAttributedText(captioned("投保人数:", card.persons + "人"));
    m_orderNumLabel->setAttributedText(captioned("购买份数:", card.copies + "份"));
    // Without an amount, only the unit follows the caption.
    m_priceLabel->setAttributedText(captioned("合计:", (payment.amount ? payment.amount->text() : "") + "元"));
}
