/*
 * Builds a header with a single label whose text is put together in two steps: the kind's label is
 * written first, then the month is put in front of it.
 */
#include "rewards/CommSectionHeader.h"

#include "UIFont.h"
#include "UILabel.h"
#include "rewards/ExpenditureRecordType.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

std::shared_ptr<CommSectionHeader> CommSectionHeader::initWithFrame(CGRect frame)
{
    // The constructor leaves the label null and setupUI creates it, so a header has to come from
    // here before its setters or layout run.
    auto header = std::make_shared<CommSectionHeader>(frame);
    header->setupUI();
    return header;
}

CommSectionHeader::CommSectionHeader(CGRect frame) : UIView(frame) {}

void CommSectionHeader::setupUI()
{
    setBackgroundColor(UIColor::whiteColor());
    m_headaerLabel = UILabel::create(CGRectZero);
    m_headaerLabel->setFont(UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14)));
    m_headaerLabel->setTextColor(Palette::textMain());
    m_headaerLabel->setTextAlignment(NSTextAlignment::Left);
    addSubview(m_headaerLabel);
}

void CommSectionHeader::setType(long type)
{
    m_type = type;
    m_headaerLabel->setText(ExpenditureRecordTypes::sectionLabel(type));
}

void CommSectionHeader::setMonth(const std::optional<std::string>& month)
{
    // This prepends to the current text: "支出:" with the month "5月" becomes "5月支出:". A second call
    // would add a second month unless setType resets the text in between.
    m_headaerLabel->setText(month.value_or("") + m_headaerLabel->text());
}

void CommSectionHeader::layoutSubviews()
{
    const double height = DesignSpace::y(18);
    m_headaerLabel->setFrame(CGRectMake(DesignSpace::x(19), (bounds().size.height - height) / 2, 150, height));
}
