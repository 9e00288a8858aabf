/*
 * Fills and places the two labels of a record row, for wallet and points records alike. The
 * constructor creates the labels without a frame, the two model setters write their texts, and
 * layoutSubviews positions them. Each setter overwrites both texts, so a reused cell keeps nothing
 * of its former record.
 */
#include "rewards/CommExpendDetialCell.h"

#include "UIFont.h"
#include "UILabel.h"
#include "common/NXDates.h"
#include "rewards/ExpenditureRecordType.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

namespace {

std::shared_ptr<UILabel> recordLabel(const UIColor& color, NSTextAlignment alignment)
{
    auto label = UILabel::create(CGRectZero);
    label->setFont(UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14)));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    return label;
}

} // namespace

CommExpendDetialCell::CommExpendDetialCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    m_timeLabel = recordLabel(Palette::recordTimeTeal(), NSTextAlignment::Left);
    contentView()->addSubview(m_timeLabel);
    m_detialLabel = recordLabel(Palette::priceRed(), NSTextAlignment::Right);
    contentView()->addSubview(m_detialLabel);
}

void CommExpendDetialCell::setModel(const rcords& record)
{
    // The kind set earlier picks both the time and the sign, so setting it after the record
    // changes nothing on screen. Any kind other than refund reads as expenditure.
    const bool refund = m_controllType == ExpenditureRecordTypeRefund;
    m_timeLabel->setText(getdataStringWithTime(refund ? record.refoudtime : record.paytime));
    m_detialLabel->setText(std::string(refund ? "+" : "-") + Price::text(record.payprice));
}

// With whole numbers, a count of 50 and 20 owed give "+50（抵扣20）" for a record that adds points and
// "-50（待扣20）" for one that takes them. With nothing owed, the bracket is left out. The wallet kind
// plays no part here.
void CommExpendDetialCell::setInteralRecordModel(const IntegralRecord& record)
{
    m_timeLabel->setText(getdataStringWithTime(record.idate));
    std::string text = std::string(record.addsPoints() ? "+" : "-") + std::to_string(record.integralcount);
    // Points owed: a take-back that found them spent says how many it still owes, a credit how many
    // of its points paid them.
    if (record.oweintegral > 0)
        text += std::string(record.addsPoints() ? "（抵扣" : "（待扣") + std::to_string(record.oweintegral) + "）";
    m_detialLabel->setText(text);
}

void CommExpendDetialCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const double W = DesignSpace::screenWidth();
    const double height = DesignSpace::y(18);
    const double top = (bounds().size.height - height) / 2;
    m_timeLabel->setFrame(CGRectMake(DesignSpace::x(19), top, 0.4 * W, height));
    // The columns are measured from the screen's width, so the cell is expected to span it. With W
    // 375 and a margin of 19, the time ends at 169 and the amount starts at 206, which leaves 37
    // between them.
    m_detialLabel->setFrame(CGRectMake(W - DesignSpace::x(19) - 0.4 * W, top, 0.4 * W, height));
}

std::string CommExpendDetialCell::getdataStringWithTime(double milliseconds)
{
    // The formatter is given seconds; dividing by 1000.0 turns 1500 into 1.5.
    return NXDates::dateToString(milliseconds / 1000.0, "MM-dd HH:mm:ss");
}
