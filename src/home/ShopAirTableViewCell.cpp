/*
 * Draws one activity as a card of labels and a picture. The constructor builds the views once and
 * fills them with fixed texts; showActivity then overwrites all of them, so a reused cell keeps no
 * text from its previous row.
 */
#include "home/ShopAirTableViewCell.h"

#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "WebImage.h"
#include "common/NXDates.h"
#include "net/NXServerPaths.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;
using DesignSpace::y;

namespace {

constexpr const char* kShopAirPlaceholder = "shop_air_1";
constexpr const char* kShopAirBadge = "活动时间";

// Scales a design rectangle, horizontal values through x and vertical ones through y. Frames of
// views inside the card count from the card's corner, not the cell's.
CGRect shopAirRect(double left, double top, double width, double height)
{
    return CGRectMake(x(left), y(top), x(width), y(height));
}

} // namespace

ShopAirTableViewCell::ShopAirTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(UIColor::clearColor());
    contentView()->setBackgroundColor(UIColor::clearColor());
    layoutAllSubviews();
}

void ShopAirTableViewCell::layoutAllSubviews()
{
    auto card = UIView::create(shopAirRect(10, 9, 355, 201));
    card->setBackgroundColor(Palette::cardLightGrey());
    contentView()->addSubview(card);

    m_titleLab = ViewFactory::label(shopAirRect(10, 0, 150, 33), ViewFactory::bodyLabel(Palette::textHeadline(), 14));
    card->addSubview(m_titleLab);
    // The picture starts under the 33-high title and ends at 33 + 139 = 172, where the detail and
    // time lines begin.
    m_imageV = UIImageView::create(shopAirRect(10, 33, 338, 139));
    card->addSubview(m_imageV);
    m_detailLab = ViewFactory::label(shopAirRect(10, 172, 150, 22), ViewFactory::bodyLabel(Palette::textHint(), 10));
    card->addSubview(m_detailLab);
    m_timeLab = ViewFactory::label(shopAirRect(140, 172, 150, 22),
                                   ViewFactory::bodyLabel(Palette::textMenu(), 11, NSTextAlignment::Right));
    card->addSubview(m_timeLab);
    m_promentLab = ViewFactory::label(shopAirRect(295, 178, 48, 12),
                                      ViewFactory::bodyLabel(Palette::badgeOrange(), 11, NSTextAlignment::Right));
    m_promentLab->setBackgroundColor(Palette::badgeCream());
    card->addSubview(m_promentLab);
    // Must come last, as it writes to the labels and the picture created above.
    loadData();
}

void ShopAirTableViewCell::loadData()
{
    m_titleLab->setText("个人航空意外");
    m_imageV->setImage(UIImage::imageNamed(kShopAirPlaceholder));
    m_detailLab->setText("权威数据实时查询");
    m_timeLab->setText("2016.7.1-2016.12.30");
    m_promentLab->setText(kShopAirBadge);
}

// Tests whether a date is present, not its value, so a date of 0 is still formatted as a day.
std::string ShopAirTableViewCell::activityDay(std::optional<NSTimeInterval> date)
{
    return date ? NXDates::serverDateToString(*date, "yyyy.MM.dd") : std::string();
}

void ShopAirTableViewCell::showActivity(const MallActivity& activity)
{
    m_titleLab->setText(activity.name);
    // The placeholder replaces the previous row's picture in a reused cell until the new one has
    // loaded.
    WebImage::setImageWithURL(m_imageV, NXServerPaths::getImageFullPath(activity.picture),
                              UIImage::imageNamed(kShopAirPlaceholder));
    m_detailLab->setText(activity.description);
    const std::string start = activityDay(activity.starts);
    const std::string end = activityDay(activity.ends);
    // The dash stays when only one day is known: a start alone gives "2016.07.01-", an end alone
    // "-2016.12.30". Only with neither is the label empty.
    m_timeLab->setText(start.empty() && end.empty() ? std::string() : start + "-" + end);
    m_promentLab->setText(kShopAirBadge);
}
