#pragma once

#include "UITableViewCell.h"
#include "rewards/IntegralRecordModel.h"
#include "rewards/RecordsModel.h"

#include <memory>
#include <string>

class UILabel;

// One record row: its time on the left, its signed amount in red on the right. For wallet records
// set the kind first, then the record.
class CommExpendDetialCell : public UITableViewCell {
public:
    CommExpendDetialCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void setControllType(long type) { m_controllType = type; }
    // Refunds show the refund time and "+", expenditure the payment time and "-".
    void setModel(const rcords& record);
    // Type 2 adds points ("+"), any other type takes them ("-").
    void setInteralRecordModel(const IntegralRecord& record);
    void layoutSubviews() override;

    // "MM-dd HH:mm:ss" of a time in milliseconds since 1970, in the device's time zone.
    static std::string getdataStringWithTime(double milliseconds);

    const std::shared_ptr<UILabel>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<UILabel>& detialLabel() const { return m_detialLabel; }

private:
    long m_controllType = 0;
    std::shared_ptr<UILabel> m_timeLabel;
    std::shared_ptr<UILabel> m_detialLabel;
};
