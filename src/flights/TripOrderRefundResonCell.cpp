/*
 * Shows the refund reason in a single PickPassengersInfoView that fills the cell. The constructor
 * sets the caption and the placeholder text; the chosen reason is put in from outside through
 * resonView().
 */
#include "flights/TripOrderRefundResonCell.h"

#include "UILabel.h"
#include "ui/Palette.h"
#include "ui/PickPassengersInfoView.h"

TripOrderRefundResonCell::TripOrderRefundResonCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    setBackgroundColor(UIColor::whiteColor());
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    // Starts with an empty frame because the final row size is not known yet; layoutSubviews()
    // sets it on every layout pass.
    m_resonView = PickPassengersInfoView::create(CGRectZero);
    m_resonView->line()->setHidden(true);
    m_resonView->title()->setText("退票原因");
    m_resonView->title()->setTextColor(Palette::refundReasonRed());
    m_resonView->contentLabel()->setText(kNoReasonText);
    m_resonView->contentLabel()->setTextColor(Palette::textSecondary());
    contentView()->addSubview(m_resonView);
}

void TripOrderRefundResonCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    m_resonView->setFrame(CGRectMake(0, 0, bounds().size.width, bounds().size.height));
}
