#pragma once

#include "UITableViewCell.h"
#include "rewards/IntegralRuleModel.h"

#include <memory>
#include <string>

class UILabel;

// One rule of the rules overlay: "<sort>.<wording>" over as many lines as it needs.
class IntegralRuleTableViewCell : public UITableViewCell {
public:
    IntegralRuleTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // Fills and sizes the label.
    void setRuleModel(const IntegralRuleModel& rule);
    const std::shared_ptr<UILabel>& contentTextLabel() const { return m_contentTextLabel; }

    // The rule's text and the height of its row (the text's height plus 12 above it).
    static std::string textOfRule(const IntegralRuleModel& rule);
    static double rowHeight(const IntegralRuleModel& rule);

private:
    std::shared_ptr<UILabel> m_contentTextLabel;
};
