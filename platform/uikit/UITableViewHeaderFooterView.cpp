/*
 * Builds and places the label of a section title. The constructor picks colours and font from the
 * kind, which is fixed from then on, and layoutSubviews places the label again from the current
 * bounds, so a new size needs no other call.
 */
#include "UITableViewHeaderFooterView.h"

#include "UILabel.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<UITableViewHeaderFooterView> UITableViewHeaderFooterView::create(Kind kind, const std::string& title)
{
    return std::make_shared<UITableViewHeaderFooterView>(kind, title);
}

UITableViewHeaderFooterView::UITableViewHeaderFooterView(Kind kind, const std::string& title) : m_kind(kind)
{
    m_textLabel = UILabel::create();
    m_textLabel->setText(title);
    const bool plain = kind == Kind::PlainHeader || kind == Kind::PlainFooter;
    if (plain) {
        setBackgroundColor(UIColor::rgb(247, 247, 247));
        m_textLabel->setFont(UIFont::boldSystemFontOfSize(14));
        m_textLabel->setTextColor(UIColor::rgb(40, 40, 40));
    } else {
        setBackgroundColor(UIColor::clearColor());
        m_textLabel->setFont(UIFont::systemFontOfSize(13));
        m_textLabel->setTextColor(UIColor::rgb(109, 109, 114));
        // Zero means no line limit, so long grouped titles wrap; layoutSubviews measures the
        // wrapped height.
        m_textLabel->setNumberOfLines(0);
    }
    addSubview(m_textLabel);
}

void UITableViewHeaderFooterView::layoutSubviews()
{
    const CGSize size = bounds().size;
    // Leaves 15 points on each side, and stops at zero in a view narrower than 30.
    const double width = std::max(0.0, size.width - 30);
    switch (m_kind) {
    case Kind::PlainHeader:
    case Kind::PlainFooter:
        m_textLabel->setFrame(CGRectMake(15, 0, width, size.height));
        break;
    case Kind::GroupedHeader: {
        // The title sits at the bottom of the gap above the group.
        const double h = std::min(size.height, std::ceil(m_textLabel->sizeThatFits({width, 0}).height));
        // Keeps 7 points below the text: in a 38 point view a 16 point label starts at 15.
        m_textLabel->setFrame(CGRectMake(15, std::max(0.0, size.height - h - 7), width, h));
        break;
    }
    case Kind::GroupedFooter: {
        const double h = std::min(size.height, std::ceil(m_textLabel->sizeThatFits({width, 0}).height));
        // Starts 7 points down if there is room: a 16 point label in a 20 point view starts at 4.
        m_textLabel->setFrame(CGRectMake(15, std::min(7.0, std::max(0.0, size.height - h)), width, h));
        break;
    }
    }
}
