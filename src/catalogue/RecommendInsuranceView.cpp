/*
 * Lays out a fixed-height product card and fits its specialty text between the name and the price.
 * setupUI measures the fonts, places the subviews and stores the height the specialty may take;
 * setDetailText later sizes the label within that limit. Cards must come from create, since the
 * constructor alone leaves the subviews null.
 */
#include "catalogue/RecommendInsuranceView.h"

#include "NSAttributedString.h"
#include "NSParagraphStyle.h"
#include "UIFont.h"
#include "UILabel.h"
#include "catalogue/InsuranceImageView.h"
#include "common/NXText.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

#include <algorithm>
#include <cmath>
#include <limits>

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<RecommendInsuranceView> RecommendInsuranceView::create(CGRect frame)
{
    auto view = std::make_shared<RecommendInsuranceView>(frame);
    view->setupUI();
    return view;
}

RecommendInsuranceView::RecommendInsuranceView(CGRect frame) : UIView(frame) {}

void RecommendInsuranceView::setupUI()
{
    constexpr double kMax = std::numeric_limits<double>::max();
    const double w = frame().size.width;
    m_imageView = InsuranceImageView::create(CGRectMake(0, 0, w, 141));
    addSubview(m_imageView);

    const UIFont nameFont = UIFont::systemFontOfSize(15);
    // One sample character measured without bounds gives the line height, rounded up so that a
    // fractional height does not clip the text.
    const double nameLine = std::ceil(NXText::sizeOfText("名", nameFont, CGSizeMake(kMax, kMax)).height);
    m_nameLabel = UILabel::create(CGRectMake(10, 141 + 11, w - 20, nameLine));
    m_nameLabel->setFont(nameFont);
    m_nameLabel->setTextColor(Palette::themeBlue());
    addSubview(m_nameLabel);

    const UIFont small = UIFont::systemFontOfSize(y(13));
    const double line = std::ceil(NXText::sizeOfText("名", small, CGSizeMake(kMax, kMax)).height);
    // Two lines of the specialty sit 10 points under the name as far as the price's line leaves them
    // room: they rise just enough to end above it (the face's lines are taller than the design's), and
    // never above the name.
    const double nameBottom = CGRectGetMaxY(m_nameLabel->frame());
    const double priceTop = kHeight - 5 - line;
    const double twoLines = 2 * line + kDetailLineSpacing;
    // With a name bottom of 170 and a line of 16, priceTop is 221 and two lines take 37, so the
    // text starts at 180, the full 10 below the name. With a line of 20 it rises to 172, and with
    // 22 it stops at 170.
    const double detailTop = std::max(nameBottom, std::min(nameBottom + 10, priceTop - twoLines));
    // Cuts the height when the name stops the rise: in the last case above, 45 points remain of
    // the 49 wanted.
    m_detailHeight = std::min(twoLines, priceTop - detailTop);
    m_detailLabel = UILabel::create(CGRectMake(x(10), detailTop, w - x(20), m_detailHeight));
    m_detailLabel->setFont(small);
    m_detailLabel->setTextColor(Palette::textSecondary());
    m_detailLabel->setNumberOfLines(2);
    addSubview(m_detailLabel);

    m_priceLabel = UILabel::create(CGRectMake(w / 2, priceTop, w / 2 - 10, line));
    m_priceLabel->setFont(small);
    m_priceLabel->setTextColor(Palette::priceRed());
    m_priceLabel->setTextAlignment(NSTextAlignment::Right);
    addSubview(m_priceLabel);
}

void RecommendInsuranceView::setDetailText(const std::string& text)
{
    NSAttributes attributes;
    attributes.font = m_detailLabel->font();
    attributes.foregroundColor = m_detailLabel->textColor();
    NSParagraphStyle paragraph;
    paragraph.lineSpacing = kDetailLineSpacing;
    attributes.paragraphStyle = paragraph;
    m_detailLabel->setAttributedText(NSAttributedString(text, attributes));
    CGRect frame = m_detailLabel->frame();
    // The limit is the stored height, not the frame's current one, which an earlier short text may
    // have shrunk; a longer text can therefore grow the label again.
    const CGSize fit = m_detailLabel->sizeThatFits(CGSizeMake(frame.size.width, m_detailHeight));
    frame.size.height = std::min(m_detailHeight, std::ceil(fit.height));
    m_detailLabel->setFrame(frame);
}
