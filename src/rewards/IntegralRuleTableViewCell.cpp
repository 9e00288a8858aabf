/*
 * Draws one rule as wrapped text and computes the height of its row. Row height and label frame
 * come from the same font, width and measuring helpers, so the table can ask for a height before a
 * cell exists and the label still fits. Change font or width in those helpers, not in one place of
 * use.
 */
#include "rewards/IntegralRuleTableViewCell.h"

#include "UIFont.h"
#include "UILabel.h"
#include "common/NXText.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

using DesignSpace::x;

namespace {

constexpr double kRuleTextTop = 12;
constexpr double kRuleCardWidth = 257;
constexpr double kRuleTextInset = 23;

UIFont ruleFont()
{
    return UIFont::systemFontOfSize(DesignSpace::fontSize(13));
}

double ruleTextWidth()
{
    // 257 - 2 * 23 leaves 211 design units between the insets, scaled once after the subtraction.
    return x(kRuleCardWidth - 2 * kRuleTextInset);
}

double ruleTextHeight(const std::string& text)
{
    return NXText::sizeOfText(text, ruleFont(), CGSizeMake(ruleTextWidth(), 1000)).height;
}

} // namespace

IntegralRuleTableViewCell::IntegralRuleTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    // The height of 0 lasts until setRuleModel() knows the text and sets the real frame.
    m_contentTextLabel = UILabel::create(CGRectMake(x(kRuleTextInset), kRuleTextTop, ruleTextWidth(), 0));
    m_contentTextLabel->setFont(ruleFont());
    m_contentTextLabel->setTextColor(Palette::textMain());
    // In UIKit 0 means no limit on the number of lines.
    m_contentTextLabel->setNumberOfLines(0);
    m_contentTextLabel->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
    contentView()->addSubview(m_contentTextLabel);
}

std::string IntegralRuleTableViewCell::textOfRule(const IntegralRuleModel& rule)
{
    return rule.sort + "." + rule.ruleitem;
}

double IntegralRuleTableViewCell::rowHeight(const IntegralRuleModel& rule)
{
    return ruleTextHeight(textOfRule(rule)) + kRuleTextTop;
}

void IntegralRuleTableViewCell::setRuleModel(const IntegralRuleModel& rule)
{
    const std::string text = textOfRule(rule);
    m_contentTextLabel->setText(text);
    m_contentTextLabel->setFrame(CGRectMake(x(kRuleTextInset), kRuleTextTop, ruleTextWidth(), ruleTextHeight(text)));
}
