#include "rewards/MyTeamTableViewCell.h"

#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;

MyTeamTableViewCell::MyTeamTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    m_titleLab = ViewFactory::label(CGRectMake(x(20), 0, 200, x(40)), ViewFactory::bodyLabel(Palette::textMain(), 14));
    contentView()->addSubview(m_titleLab);
    m_detailLab =
        ViewFactory::label(CGRectMake(x(150), 0, 250, x(40)), ViewFactory::bodyLabel(Palette::textMain(), 14));
    contentView()->addSubview(m_detailLab);
    auto line = UIView::create(CGRectMake(10, x(40), x(355), 1));
    line->setBackgroundColor(Palette::separatorGrey());
    contentView()->addSubview(line);
}
