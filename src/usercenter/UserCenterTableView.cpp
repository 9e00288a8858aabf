/*
 * Builds the User centre's menu as four sections of rows and routes their taps. setIsLogin and
 * setIsOpen change the state and reload, and the data-source methods then read the title and icon
 * arrays by section and row. Taps are passed on to the outer delegate, except that the service row
 * places its call here. Before a cell shows, it gets a card background and a mask that make its
 * section look like one rounded card.
 */
#include "usercenter/UserCenterTableView.h"
#include "ui/Palette.h"

#include "CAShapeLayer.h"
#include "UIApplication.h"
#include "UIBezierPath.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "common/AppKitSettings.h"
#include "ui/DesignSpace.h"
#include "usercenter/UserCenterCommonCell.h"
#include "usercenter/UserCenterDetialCell.h"
#include "usercenter/UserCenterServiceCell.h"

#include <cmath>

using DesignSpace::x;
using DesignSpace::y;

namespace {

constexpr const char* kCommonCellId = "commonCellIdentifier";
constexpr const char* kDetialCellId = "detialCellIdentifier";
constexpr const char* kOrderCellId = "TravelandsecurityOrderCell";
constexpr const char* kServiceCellId = "userCenterServiceId";
constexpr const char* kServiceTitle = "客服电话";
constexpr const char* kCardShapeKey = "userCenterCardShape";

// What a cell's card and mask are drawn from: the same shape needs no new card.
struct CardShape {
    // firstMenuRow belongs to the shape because it picks the card's fill colour. Whatever else
    // comes to affect the drawing must be added here and compared below, or a reused cell would
    // keep a stale card.
    CGRect bounds;
    double radius;
    bool first, last, firstMenuRow;
    bool operator==(const CardShape& other) const
    {
        return CGRectEqualToRect(bounds, other.bounds) && radius == other.radius && first == other.first &&
               last == other.last && firstMenuRow == other.firstMenuRow;
    }
};

bool signedInTourGuide()
{
    const auto profile = AccountManager::signedInUser();
    return profile && profile->userRole() == UserRole::TourGuide;
}

std::string percentEscaped(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps bytes above 127 positive, as isalnum and the index into hex need.
    // Example: '+' is 0x2B, so 2 and 11 pick '2' and 'B', giving %2B.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
            out += static_cast<char>(c);
        else
            out += std::string("%") + hex[c >> 4] + hex[c & 15];
    }
    return out;
}

} // namespace

std::shared_ptr<UserCenterTableView> UserCenterTableView::initWithFrame(CGRect frame)
{
    auto table = std::make_shared<UserCenterTableView>(frame);
    // Runs after construction because weakSelf needs a table already held by a shared_ptr.
    table->setUp();
    return table;
}

UserCenterTableView::UserCenterTableView(CGRect frame) : UITableView(frame, UITableViewStyle::Grouped) {}

void UserCenterTableView::setUp()
{
    setBackgroundColor(UIColor::clearColor());
    setShowsVerticalScrollIndicator(false);
    setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    registerClass<UserCenterCommonCell>(kCommonCellId);
    registerClass<UserCenterDetialCell>(kDetialCellId);
    registerClass<TravelandsecurityOrderCell>(kOrderCellId);
    registerClass<UserCenterServiceCell>(kServiceCellId);
    setDataSource(weakSelf(this));
    setDelegate(weakSelf(this));
    // The row counts index m_titleArray without a bounds check, so the arrays must be filled
    // before the table first loads.
    rebuildRows();
}

// Reloads even when the value is unchanged, since the stored profile may by now be another user's
// or have another role. Logging out also closes the order row.
void UserCenterTableView::setIsLogin(bool isLogin)
{
    m_isLogin = isLogin;
    if (!isLogin)
        m_isOpen = false;
    rebuildRows();
    reloadData();
}

void UserCenterTableView::setIsOpen(bool isOpen)
{
    // A reload configures the figures strip again, which sends its requests when signed in, so an
    // unchanged state stops here.
    if (m_isOpen == isOpen)
        return;
    m_isOpen = isOpen;
    reloadData();
}

void UserCenterTableView::rebuildRows()
{
    // Both arrays are read with the same section and row, so an entry added to one needs a partner
    // at the same place in the other.
    m_titleArray = {
        {"我的钱包", ""}, {"个人资料", "我的订单", "我的收藏", "常用信息", kServiceTitle}, {"其他账号绑定"}, {"设置"}};
    m_iconArray = {{"userCenter_ WalletsIcon", ""},
                   {"userCenter_personInfo", "userCenter_myOrder", "userCenter_myCollection", "userCenter_commonInfo",
                    "userCenter_phone"},
                   {"userCenter_otherAccount"},
                   {"userCenter_mySetting"}};
    // The team row goes to the end of section 1: cellForRowAtIndexPath finds the service row by
    // its number 4, which an earlier insertion would shift.
    if (m_isLogin && signedInTourGuide()) {
        m_titleArray[1].push_back("我的团队");
        m_iconArray[1].push_back("userCenter_phone");
    }
}

std::string UserCenterTableView::serviceCallURL(const std::string& phone)
{
    static const std::string kept = "0123456789-+()";
    std::string joined;
    std::string piece;
    bool first = true;
    auto flush = [&] {
        if (!first)
            joined += "-";
        joined += piece;
        first = false;
        piece.clear();
    };
    for (char c : phone) {
        if (kept.find(c) == std::string::npos)
            flush();
        else
            piece += c;
    }
    flush();
    return "tel://" + percentEscaped(joined);
}

long UserCenterTableView::numberOfSectionsInTableView(UITableView*)
{
    // Must equal the number of groups in m_titleArray, which is indexed by section.
    return 4;
}

long UserCenterTableView::numberOfRowsInSection(UITableView*, long section)
{
    return static_cast<long>(m_titleArray[static_cast<size_t>(section)].size());
}

std::shared_ptr<UITableViewCell> UserCenterTableView::cellForRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    const auto section = static_cast<size_t>(indexPath.section());
    const auto row = static_cast<size_t>(indexPath.row());
    const std::string& title = m_titleArray[section][row];
    const auto icon = UIImage::imageNamed(m_iconArray[section][row]);
    if (section == 0 && row == 1) {
        auto strip =
            std::static_pointer_cast<UserCenterDetialCell>(dequeueReusableCellWithIdentifier(kDetialCellId, indexPath));
        for (const auto& tile : {strip->balanceView(), strip->pointsView(), strip->goldView()})
            tile->setBalanceViewDelegate(weakSelf(this));
        strip->setIsLogin(m_isLogin);
        strip->setIsShowGold(false);
        if (m_isLogin && signedInTourGuide())
            strip->setIsShowGold(true);
        return strip;
    }
    if (isOrderRow(indexPath)) {
        auto order = std::static_pointer_cast<TravelandsecurityOrderCell>(
            dequeueReusableCellWithIdentifier(kOrderCellId, indexPath));
        order->titleLabel()->setText(title);
        order->iconImageView()->setImage(icon);
        order->setIsOpen(m_isOpen);
        order->setDelegate(weakSelf(this));
        return order;
    }
    if (section == 1 && row == 4) {
        auto service = std::static_pointer_cast<UserCenterServiceCell>(
            dequeueReusableCellWithIdentifier(kServiceCellId, indexPath));
        service->titleLabel()->setText(title);
        service->iconImageView()->setImage(icon);
        service->rightPhone()->setText(AppKitSettings::serviceTelephone());
        return service;
    }
    auto common =
        std::static_pointer_cast<UserCenterCommonCell>(dequeueReusableCellWithIdentifier(kCommonCellId, indexPath));
    common->titleLabel()->setText(title);
    common->iconImageView()->setImage(icon);
    // Set for both cases because cells are reused: one that served the wallet row would otherwise
    // keep its arrow hidden elsewhere.
    common->rightImageView()->setHidden(section == 0 && row == 0);
    return common;
}

CGFloat UserCenterTableView::heightForRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    if (isOrderRow(indexPath) && m_isOpen)
        return y(135);
    return y(45);
}

CGFloat UserCenterTableView::heightForHeaderInSection(UITableView*, long)
{
    // In UIKit a grouped table takes a header height of 0 as a request for its default, so a tiny
    // height is returned to close the gap.
    return 0.01;
}

CGFloat UserCenterTableView::heightForFooterInSection(UITableView*, long)
{
    return y(14);
}

void UserCenterTableView::didSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    const auto& title = m_titleArray[static_cast<size_t>(indexPath.section())][static_cast<size_t>(indexPath.row())];
    // Matches the service row by title, so the test does not depend on its row number; the outer
    // delegate hears nothing of this tap.
    if (indexPath.section() == 1 && title == kServiceTitle) {
        UIApplication::sharedApplication().openURL(serviceCallURL(AppKitSettings::serviceTelephone()));
        return;
    }
    // The strip's tiles report their own taps, so selecting the row itself does nothing.
    if (indexPath.section() == 0 && indexPath.row() == 1)
        return;
    if (auto delegate = m_tableViewDelegate.lock())
        delegate->cellDidClickWithIndexPath(this, indexPath);
}

void UserCenterTableView::userCenterBalanceViewViewBtnDidClickMethodWithBalance(const std::string& title,
                                                                                const std::string& figure)
{
    if (auto delegate = m_tableViewDelegate.lock())
        delegate->DetialCellDidClickWith(this, title, figure);
}

void UserCenterTableView::orderBtnDidClickWithisTravel(TravelandsecurityOrderCell*, bool isTravel)
{
    if (auto delegate = m_tableViewDelegate.lock())
        delegate->TravelandsecurityOrderCellDidClickWithIsTravel(this, isTravel);
}

void UserCenterTableView::willDisplayCell(UITableView* tableView, const std::shared_ptr<UITableViewCell>& cell,
                                          const NSIndexPath& indexPath)
{
    if (tableView == this && cell)
        addRoundedCorners(x(2.5), *cell, indexPath);
}

// Each section reads as one white card with rounded outer corners and lines between its rows.
void UserCenterTableView::addRoundedCorners(double radius, UITableViewCell& cell, const NSIndexPath& indexPath)
{
    const CGRect bounds = cell.bounds();
    const CGRect R = CGRectMake(x(10), 0, bounds.size.width - 2 * x(10), bounds.size.height);
    const long rows = numberOfRowsInSection(this, indexPath.section());
    const bool first = indexPath.row() == 0;
    // A tour guide's section 1 has six rows, so the service row at index 4 is last for other users
    // but a middle row for a guide, and its card changes with that.
    const bool last = indexPath.row() == rows - 1;
    const bool firstMenuRow = indexPath.section() == 1 && indexPath.row() == 0;
    // A cell that shows its row again after a reload keeps the card it has: a new one would be drawn
    // anew, with the cell it masks.
    const CardShape shape{bounds, radius, first, last, firstMenuRow};
    if (const auto kept = std::static_pointer_cast<CardShape>(cell.associatedObject(kCardShapeKey));
        kept && *kept == shape && cell.backgroundView() && cell.maskView())
        return;
    const double left = CGRectGetMinX(R), right = CGRectGetMaxX(R), top = CGRectGetMinY(R), bottom = CGRectGetMaxY(R);
    UIBezierPath outline = UIBezierPath::bezierPath();
    UIBezierPath mask = UIBezierPath::bezierPathWithRect(R);
    if (first && last) {
        // A section with a single row, such as the settings row, is rounded at all four corners,
        // and one path serves for card and mask.
        outline = UIBezierPath::bezierPathWithRoundedRect(R, radius);
        mask = outline;
    } else if (first) {
        outline.moveToPoint(CGPointMake(left, bottom));
        outline.addLineToPoint(CGPointMake(left, top + radius));
        // With y pointing down, pi is left and 1.5 pi is up, so this clockwise quarter turns the
        // top-left corner. closePath later draws the bottom edge, the line between this row and
        // the next.
        outline.addArcWithCenter(CGPointMake(left + radius, top + radius), radius, M_PI, 1.5 * M_PI, true);
        outline.addLineToPoint(CGPointMake(right - radius, top));
        outline.addArcWithCenter(CGPointMake(right - radius, top + radius), radius, 1.5 * M_PI, 2 * M_PI, true);
        outline.addLineToPoint(CGPointMake(right, bottom));
        outline.closePath();
        mask = UIBezierPath::bezierPathWithRoundedRect(R, UIRectCornerTopLeft | UIRectCornerTopRight,
                                                       CGSizeMake(radius, radius));
    } else if (last) {
        // Left open at the top, because the row above already drew that line; closing the path
        // would draw the border twice.
        outline.moveToPoint(CGPointMake(left, top));
        outline.addLineToPoint(CGPointMake(left, bottom - radius));
        outline.addArcWithCenter(CGPointMake(left + radius, bottom - radius), radius, M_PI, 0.5 * M_PI, false);
        outline.addLineToPoint(CGPointMake(right - radius, bottom));
        outline.addArcWithCenter(CGPointMake(right - radius, bottom - radius), radius, 0.5 * M_PI, 0, false);
        outline.addLineToPoint(CGPointMake(right, top));
        mask = UIBezierPath::bezierPathWithRoundedRect(R, UIRectCornerBottomLeft | UIRectCornerBottomRight,
                                                       CGSizeMake(radius, radius));
    } else {
        // A middle row draws both sides and its bottom edge but not its top, and keeps the plain
        // rectangle as its mask.
        outline.moveToPoint(CGPointMake(left, top));
        outline.addLineToPoint(CGPointMake(left, bottom));
        outline.addLineToPoint(CGPointMake(right, bottom));
        outline.addLineToPoint(CGPointMake(right, top));
    }
    auto card = CAShapeLayer::layer();
    card->setFrame(bounds);
    card->setPath(outline);
    card->setFillColor(firstMenuRow ? Palette::firstMenuCardWhite() : Palette::cardWhite());
    card->setStrokeColor(Palette::hairlineGrey());
    // The stroke straddles the outline and the mask ends on it, so half a point of the outer
    // border shows.
    card->setLineWidth(1);
    auto background = UIView::create(bounds);
    background->setBackgroundColor(UIColor::clearColor());
    background->layer()->insertSublayerAtIndex(card, 0);
    cell.setBackgroundView(background);

    auto maskLayer = CAShapeLayer::layer();
    maskLayer->setFrame(bounds);
    maskLayer->setPath(mask);
    // A mask view works by its alpha, so the fill must be opaque; the colour itself is not seen.
    maskLayer->setFillColor(UIColor::blackColor());
    auto maskView = UIView::create(bounds);
    maskView->layer()->insertSublayerAtIndex(maskLayer, 0);
    maskView->layer()->setMasksToBounds(true);
    cell.setMaskView(maskView);
    cell.setClipsToBounds(true);
    cell.setAssociatedObject(kCardShapeKey, std::make_shared<CardShape>(shape));
}
