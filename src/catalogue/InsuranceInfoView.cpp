/*
 * Draws a product card: picture on the left; name, specialty and a row of two bottom lines on the
 * right. setModel fills it from a list entry and setDetailModel from a full product, which also
 * stores the plans' fees and age rules in m_pricedPlans for selectPlanWithPlanId to price later.
 * Layout depends on order: the price line is set and fitted first, because the sales line begins
 * at its right edge. Other methods rewrite the lines for a chosen plan, an order set or an order
 * number.
 */
#include "catalogue/InsuranceInfoView.h"

#include "NSAttributedString.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "catalogue/InsuranceImageView.h"
#include "common/NXText.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

using DesignSpace::x;
using DesignSpace::y;

namespace {

// List cards price in kListPrice and detail cards in kDetailPrice; kGrey is for the prefixes, the
// order number and the list card's sales line.
const UIColor kGrey = Palette::textSecondary();
const UIColor kListPrice = Palette::listPriceRed();
const UIColor kDetailPrice = Palette::priceRed();

} // namespace

std::shared_ptr<InsuranceInfoView> InsuranceInfoView::create(CGRect frame)
{
    auto view = std::make_shared<InsuranceInfoView>(frame);
    view->setupSubviews();
    return view;
}

InsuranceInfoView::InsuranceInfoView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::clearColor());
}

std::shared_ptr<UILabel> InsuranceInfoView::labelWithFrame(CGRect frame, const UIColor& textColor, int fontSize)
{
    auto label = UILabel::create(frame);
    label->setTextColor(textColor);
    label->setFont(UIFont::systemFontOfSize(fontSize));
    return label;
}

void InsuranceInfoView::setupSubviews()
{
    const double W = UIScreen::mainScreen().bounds().size.width;
    const double height = frame().size.height;
    // Added before the other subviews, so it lies beneath them. Its height later limits the bottom
    // row in placeBottomLine.
    m_backView = UIView::create(CGRectMake(x(10), 0, W - x(21), height));
    m_backView->setBackgroundColor(UIColor::whiteColor());
    addSubview(m_backView);

    m_insuranceImageView = InsuranceImageView::create(CGRectMake(x(10), 0, x(140), height));
    addSubview(m_insuranceImageView);

    const double left = CGRectGetMaxX(m_insuranceImageView->frame()) + x(10);
    // The left edge plus this width equals the panel's width; as the panel itself starts at x(10),
    // the text stops x(10) short of its right edge.
    const double textWidth = m_backView->frame().size.width - CGRectGetMaxX(m_insuranceImageView->frame()) - x(10);
    m_programLabel = labelWithFrame(CGRectMake(left, y(14), textWidth, y(18)), Palette::textMain(), y(14));
    addSubview(m_programLabel);
    m_insuranceInfoLabel = labelWithFrame(CGRectMake(left, y(32), textWidth, y(65)), Palette::maskBlack(), y(12));
    m_insuranceInfoLabel->setNumberOfLines(0);
    addSubview(m_insuranceInfoLabel);
    const double bottom = CGRectGetMaxY(m_insuranceInfoLabel->frame());
    // The frames of the two bottom lines are provisional: fitPriceLine and fitSalesLine replace
    // them once a model is set.
    m_insurancePriceLabel = labelWithFrame(CGRectMake(left, bottom, 100, y(16)), kListPrice, y(12));
    addSubview(m_insurancePriceLabel);
    m_salesLabel = labelWithFrame(CGRectMake(frame().size.width - 100 - 20, bottom, 100, y(16)), kGrey, y(12));
    m_salesLabel->setTextAlignment(NSTextAlignment::Right);
    addSubview(m_salesLabel);
}

// The left bottom line as wide as its text in its own font (smaller on a smaller screen), so that
// the right one keeps all the room there is.
void InsuranceInfoView::fitPriceLine()
{
    // Measures the text the label holds now, so the text has to be set first. The unlimited width
    // keeps it on one line, and ceil below stops a fraction of a point from cutting the last
    // character.
    const CGSize size = NXText::sizeOfText(m_insurancePriceLabel->text(), m_insurancePriceLabel->font(),
                                           CGSizeMake(std::numeric_limits<double>::max(), 16));
    const CGRect line = placeBottomLine();
    m_insurancePriceLabel->setFrame(
        CGRectMake(m_programLabel->frame().origin.x, line.origin.y, std::ceil(size.width), line.size.height));
}

void InsuranceInfoView::fitSalesLine()
{
    // Relies on fitPriceLine having run for the current text. In a card 375 wide with the price
    // ending at 220, the line gets 375 - 20 - 220 = 135 points.
    const double left = CGRectGetMaxX(m_insurancePriceLabel->frame());
    const CGRect line = placeBottomLine();
    m_salesLabel->setFrame(CGRectMake(left, line.origin.y, frame().size.width - 20 - left, line.size.height));
}

// Places the row of the two bottom lines: under the specialty, at least 16 points or one line of
// their font high, and ending inside the white panel; the specialty ends where the row begins.
CGRect InsuranceInfoView::placeBottomLine()
{
    const double height = std::max(16.0, std::ceil(m_insurancePriceLabel->font().lineHeight()));
    const CGRect specialty = m_insuranceInfoLabel->frame();
    // A specialty from 32 to 97 in a panel 110 high with a 16-point row gives min(97, 94) = 94,
    // and its height is cut from 65 to 62. A second call finds it ending at 94 and changes
    // nothing, so both fit methods get the same row.
    const double top = std::min(CGRectGetMaxY(specialty), m_backView->frame().size.height - height);
    if (CGRectGetMaxY(specialty) > top)
        m_insuranceInfoLabel->setFrame(CGRectMake(specialty.origin.x, specialty.origin.y, specialty.size.width,
                                                  std::max(0.0, top - specialty.origin.y)));
    return CGRectMake(0, top, frame().size.width, height);
}

void InsuranceInfoView::setTwoToneText(UILabel& label, const std::string& prefix, const std::string& rest)
{
    // The label's own font and colour are read here, so a caller sets the colour before this call.
    // Grey goes on last and covers the prefix alone, since the joined text starts with it.
    NSAttributes base;
    base.font = label.font();
    base.foregroundColor = label.textColor();
    NSAttributedString text(prefix + rest, base);
    NSAttributes grey;
    grey.foregroundColor = kGrey;
    text.addAttributes(grey, text.rangeOfString(prefix));
    label.setAttributedText(text);
}

void InsuranceInfoView::setModel(const GuaranteeModel& model)
{
    m_model = model;
    m_insuranceImageView->reloadImageStr(model.productimage.value_or(""), model.producttypename.value_or(""));
    m_programLabel->setText(model.productname.value_or(""));
    m_insuranceInfoLabel->setText(model.productspecialty.value_or(""));

    // Set on each fill because setDetailModel may have left its own red on the same labels.
    m_insurancePriceLabel->setTextColor(kListPrice);
    m_insurancePriceLabel->setText(model.price ? "¥" + model.price->text() + "元起" : "");
    fitPriceLine();

    m_salesLabel->setTextColor(kGrey);
    m_salesLabel->setTextAlignment(NSTextAlignment::Right);
    m_salesLabel->setText("销量:" + model.virtualsales.value_or("") + "份");
    fitSalesLine();
}

void InsuranceInfoView::setDetailModel(const InsuranceDetailModel& detailModel)
{
    // Emptied first so that plans of an earlier product cannot be priced. The copies hold just the
    // three fields selectPlanWithPlanId reads.
    m_pricedPlans.clear();
    if (detailModel.productplans) {
        for (const auto& plan : *detailModel.productplans) {
            InsuranceDetailPlanModel priced;
            priced.ID = plan.ID;
            priced.timecosts = plan.timecosts;
            priced.agerange = plan.agerange;
            m_pricedPlans.push_back(std::move(priced));
        }
    }
    m_insuranceImageView->reloadImageStr(detailModel.productimage.value_or(""),
                                         detailModel.producttypename.value_or(""));
    m_insuranceImageView->salesLabel()->setText("销量:" + detailModel.virtualsales.value_or(""));
    m_programLabel->setText(detailModel.productname.value_or(""));
    m_insuranceInfoLabel->setText(detailModel.productspecialty.value_or(""));

    m_insurancePriceLabel->setTextColor(kDetailPrice);
    m_salesLabel->setTextColor(kDetailPrice);
    setTwoToneText(*m_insurancePriceLabel, "保单形式:", "电子保单");
    fitPriceLine();

    const auto& plans = detailModel.productplans;
    // The opening price is that of the first tier of the first plan; fee() gives nothing for a
    // missing or negative amount, and the line is then emptied.
    if (plans && !plans->empty() && plans->front().timecosts && !plans->front().timecosts->empty()) {
        if (const auto fee = plans->front().timecosts->front().fee())
            setTwoToneText(*m_salesLabel, "价格:", fee->text());
        else
            m_salesLabel->setText("");
        fitSalesLine();
    }
}

std::string InsuranceInfoView::priceText(Money price)
{
    // The border is 100 cents: 100 still uses text(), 101 uses shortText().
    return price.cents() <= 100 ? price.text() : price.shortText();
}

void InsuranceInfoView::setPriceLabelWithPrice(Money price)
{
    setTwoToneText(*m_salesLabel, "价格:", price.text());
}

void InsuranceInfoView::setPriceLabelWithPrice(std::optional<Money> price, double days)
{
    if (!price) {
        m_salesLabel->setText("");
        return;
    }
    // The unit follows the days passed in, which showPlanPrice takes from the tier's lower bound:
    // 30 gives "元", while 1 or an unset 0 gives "元/天".
    setTwoToneText(*m_salesLabel, "价格:", priceText(*price) + (days > 1 ? "元" : "元/天"));
}

void InsuranceInfoView::showPlanPrice(const InsuranceDetailPlanModel& plan)
{
    if (!plan.timecosts || plan.timecosts->empty())
        return;
    const auto& tier = plan.timecosts->front();
    setPriceLabelWithPrice(tier.fee(), static_cast<double>(tier.insurancemindays));
}

void InsuranceInfoView::showOrderSetPrice(Money price, long copies)
{
    setTwoToneText(*m_insurancePriceLabel, "总价:", price.text() + "元");
    setTwoToneText(*m_salesLabel, "购买份数:", std::to_string(copies) + "份");
}

void InsuranceInfoView::addOrderNum(const std::string& number, bool iseanorde)
{
    const double pictureRight = CGRectGetMaxX(m_insuranceImageView->frame());
    const double width = frame().size.width - pictureRight - x(10);
    m_programLabel->setFrame(CGRectMake(pictureRight + x(10), y(5), width, y(18)));
    // One number line however often the card is filled: a later call replaces its text.
    if (!m_orderNumLabel) {
        m_orderNumLabel = labelWithFrame(
            CGRectMake(pictureRight + x(10), CGRectGetMaxY(m_programLabel->frame()) + 3, width, y(14)), kGrey, y(12));
        addSubview(m_orderNumLabel);
    }
    m_orderNumLabel->setText((iseanorde ? "保单号:" : "订单号:") + number);
    // The specialty moves down under the number line and ends where the bottom lines begin.
    const double bottomLines = m_insurancePriceLabel->frame().origin.y;
    // Where y() leaves points unscaled and the row starts at 94, the height is min(58, 94 - 42) =
    // 52. The outer max keeps it from going negative when the row lies above y(42).
    m_insuranceInfoLabel->setFrame(
        CGRectMake(pictureRight + x(10), y(42), width, std::max(0.0, std::min(y(58), bottomLines - y(42)))));
}

void InsuranceInfoView::selectPlanWithPlanId(const std::string& planId, int64_t days)
{
    for (const auto& plan : m_pricedPlans) {
        if (plan.ID.value_or("") != planId || !plan.timecosts)
            continue;
        // There is no early exit: if two tiers admit the days, the later one decides both the
        // label and m_price. Without a match both stay as they were.
        for (const auto& tier : *plan.timecosts) {
            // A tier is taken only when it admits the days at both ends, as the order form's price does.
            if (tier.insurancemindays > days || tier.insurancemaxdays < days)
                continue;
            // The factor is the ratio of the plan's first age rule, or 1 without a rule or with a
            // blank ratio. A ratio of "1.5" on a fee of 5000 cents gives 1.5 * 50.00 = 75.
            double factor = 1;
            if (plan.agerange && !plan.agerange->empty() && !NXText::isBlankString(plan.agerange->front().ratio))
                factor = std::strtof(plan.agerange->front().ratio->c_str(), nullptr);
            const double fee = static_cast<double>(tier.insurancefee.value_or(Money()).cents()) / 100.0;
            m_price = Money::fromDouble(factor * fee).value_or(Money());
            setTwoToneText(*m_salesLabel, "价格:", m_price.text());
        }
    }
}
