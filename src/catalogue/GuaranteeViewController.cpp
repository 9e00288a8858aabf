/*
 * Runs a product screen on which one controller serves two tables, the products and a small
 * drop-down of categories, told apart by their tags. A tap on the sort bar or on a category
 * updates one of two stored numbers and then requests the list with both, so a choice of category
 * survives a change of order and the reverse. The reply replaces the product array and reloads the
 * table. The views have to be built before the first request, because the reply handler uses the
 * product table.
 */
#include "catalogue/GuaranteeViewController.h"

#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITabBar.h"
#include "UITableView.h"
#include "WeakSelf.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "catalogue/GuaranteeNetCore.h"
#include "catalogue/GuaranteeTableViewCell.h"
#include "catalogue/TabRootBars.h"
#include "ui/DesignSpace.h"

using DesignSpace::x;
using DesignSpace::y;

namespace {
constexpr const char* kSiftCellIdentifier = "siftCellIdentifier";
} // namespace

GuaranteeViewController::GuaranteeViewController() = default;

void GuaranteeViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::clearColor());
    // Both choices go back to 0 to agree with the request for (0, 0) below; otherwise a later sort
    // would be sent with a category that the visible list was not loaded for.
    m_guaranteeType = 0;
    m_guaranteeOrderBy = 0;
    m_dataArray.clear();
    // The order matters: a name's position plus one is the category number sent to the service, so
    // "团险" is 1, "个险" 2 and "救援服务" 3.
    m_siftTypeArray = {"团险", "个险", "救援服务"};
    setupSubviews();
    requestGuaranteeListWithType(0, 0);
}

void GuaranteeViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Done at each appearance and not once at load, since a screen shown in between may have left
    // the bars in another state.
    TabRootBars::show(*this, animated);
}

// Subviews stack in the order they are added: the background lowest, then the products, the sort
// bar over them, and last the drop-down's picture with its table on top.
void GuaranteeViewController::setupSubviews()
{
    const double W = UIScreen::mainScreen().bounds().size.width;
    const double H = UIScreen::mainScreen().bounds().size.height;

    auto background = UIImageView::create(CGRectMake(0, 0, W, H));
    background->setImage(UIImage::imageNamed("guarantee_homepage"));
    view()->addSubview(background);

    m_tableView = UITableView::create(CGRectMake(0, 0, W, H - UITabBar::kHeight), UITableViewStyle::Plain);
    m_tableView->setTag(kProductTableTag);
    m_tableView->setBackgroundColor(UIColor::clearColor());
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->registerClass<GuaranteeTableViewCell>(kCellIdentifier);
    // The controller owns the table, so a strong reference back would form a cycle that keeps both
    // alive.
    m_tableView->setDataSource(weakSelf(this));
    m_tableView->setDelegate(weakSelf(this));
    view()->addSubview(m_tableView);

    m_siftView = GuaranteeSiftView::create(CGRectMake(0, 0, W, y(64)));
    m_siftView->setDelegate(weakSelf(this));
    view()->addSubview(m_siftView);

    // Flush with the right edge and hung directly under the sort bar; the picture and the table
    // share this frame so that they coincide.
    const CGRect siftFrame = CGRectMake(W - x(74), CGRectGetMaxY(m_siftView->frame()), x(74), y(127));
    m_siftImageView = UIImageView::create(siftFrame);
    m_siftImageView->setImage(UIImage::imageNamed("guarantee_sift_background_picture"));
    m_siftImageView->setHidden(true);
    view()->addSubview(m_siftImageView);

    m_siftTableView = UITableView::create(siftFrame, UITableViewStyle::Plain);
    // Needed before the table asks for data: with UIKit's default tag of 0 it would be served as
    // the product table.
    m_siftTableView->setTag(kSiftTableTag);
    m_siftTableView->setBackgroundColor(UIColor::clearColor());
    m_siftTableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    // The list fits its frame: at a scale of one, three rows of 40 and three headers of 1 make
    // 123, within the height of 127. A fourth category would not fit.
    m_siftTableView->setScrollEnabled(false);
    m_siftTableView->setHidden(true);
    m_siftTableView->registerClass<UITableViewCell>(kSiftCellIdentifier);
    m_siftTableView->setDataSource(weakSelf(this));
    m_siftTableView->setDelegate(weakSelf(this));
    view()->addSubview(m_siftTableView);
}

// The casts lose nothing even where long has 32 bits: the types passed in this file run from 0 to
// 3 and the orders from 0 to 2.
void GuaranteeViewController::requestGuaranteeListWithType(int64_t type, int64_t orderBy)
{
    GuaranteeNetCore::requestGuaranteeListWithType(static_cast<long>(type), static_cast<long>(orderBy),
                                                   weakAction(this, &GuaranteeViewController::showProducts));
}

void GuaranteeViewController::showProducts(Expected<std::vector<GuaranteeModel>> products)
{
    // Any failure reads as a network fault here.
    if (!products)
        return promptMessage("网络异常");
    // Reached on success alone, so after a failure the earlier products stay on screen. The array
    // is replaced before the reload, which makes the table ask for new counts and cells.
    m_dataArray = std::move(*products);
    m_tableView->reloadData();
}

void GuaranteeViewController::saleVolumeSort()
{
    m_guaranteeOrderBy = 0;
    requestGuaranteeListWithType(m_guaranteeType, m_guaranteeOrderBy);
}

// The order codes used here are 0 for sales volume, 1 for falling price and 2 for rising price, so
// priceSort(true) requests with 2.
void GuaranteeViewController::priceSort(bool ascending)
{
    m_guaranteeOrderBy = ascending ? 2 : 1;
    requestGuaranteeListWithType(m_guaranteeType, m_guaranteeOrderBy);
}

// The table's own hidden flag is the record of whether the list is open; there is no separate
// field to keep in step.
void GuaranteeViewController::siftGuarantee()
{
    setSiftListHidden(!m_siftTableView->isHidden());
}

// The picture is a sibling of the table, not its child, so hiding the table alone would leave the
// picture on screen.
void GuaranteeViewController::setSiftListHidden(bool hidden)
{
    m_siftTableView->setHidden(hidden);
    m_siftImageView->setHidden(hidden);
}

long GuaranteeViewController::numberOfSectionsInTableView(UITableView* tableView)
{
    // Each category is a section with a single row, which lets the section header draw the
    // divider. Category names are therefore indexed by section and products by row.
    return tableView->tag() == kSiftTableTag ? static_cast<long>(m_siftTypeArray.size()) : 1;
}

long GuaranteeViewController::numberOfRowsInSection(UITableView* tableView, long)
{
    return tableView->tag() == kSiftTableTag ? 1 : static_cast<long>(m_dataArray.size());
}

std::shared_ptr<UITableViewCell> GuaranteeViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                                const NSIndexPath& indexPath)
{
    if (tableView->tag() == kSiftTableTag) {
        auto cell = tableView->dequeueReusableCellWithIdentifier(kSiftCellIdentifier, indexPath);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        cell->setBackgroundColor(UIColor::clearColor());
        cell->textLabel()->setText(m_siftTypeArray[static_cast<size_t>(indexPath.section())]);
        cell->textLabel()->setTextColor(UIColor::whiteColor());
        cell->textLabel()->setFont(UIFont::systemFontOfSize(12));
        cell->textLabel()->setTextAlignment(NSTextAlignment::Center);
        // The narrow frame would cut "救援服务" short: the text shrinks a little instead.
        cell->textLabel()->setAdjustsFontSizeToFitWidth(true);
        cell->textLabel()->setMinimumScaleFactor(0.75);
        return cell;
    }
    // The cast is unchecked; it holds because setupSubviews registers GuaranteeTableViewCell under
    // this identifier.
    auto cell = std::static_pointer_cast<GuaranteeTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath));
    cell->setModel(m_dataArray[static_cast<size_t>(indexPath.row())]);
    return cell;
}

CGFloat GuaranteeViewController::heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath&)
{
    return tableView->tag() == kSiftTableTag ? y(40) : y(140);
}

CGFloat GuaranteeViewController::heightForHeaderInSection(UITableView* tableView, long)
{
    // For the products the header is a transparent spacer: the first row starts at 80, clear of
    // the sort bar of 64 that lies over the table. For the categories it is as high as the
    // dividing line.
    return tableView->tag() == kSiftTableTag ? 1 : y(80);
}

std::shared_ptr<UIView> GuaranteeViewController::viewForHeaderInSection(UITableView* tableView, long section)
{
    auto header =
        UIView::create(CGRectMake(0, 0, tableView->bounds().size.width, heightForHeaderInSection(tableView, section)));
    header->setBackgroundColor(UIColor::clearColor());
    // The first section gets no line, so three names are parted by two.
    if (tableView->tag() == kSiftTableTag && section > 0) {
        // Inset by x(28) on both sides: at a scale of one, a table 74 wide gets a centred line of
        // 18.
        auto line = UIView::create(CGRectMake(x(28), 0, tableView->bounds().size.width - 2 * x(28), 1));
        line->setBackgroundColor(UIColor::whiteColor());
        header->addSubview(line);
    }
    return header;
}

void GuaranteeViewController::didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    if (tableView->tag() == kSiftTableTag) {
        setSiftListHidden(true);
        // Sections count from 0 and categories from 1, so the second name stores 2; 0 is the value
        // before a choice is made.
        m_guaranteeType = indexPath.section() + 1;
        requestGuaranteeListWithType(m_guaranteeType, m_guaranteeOrderBy);
        return;
    }
    // Closed before leaving, so the list is not still open when the user comes back.
    setSiftListHidden(true);
    auto detail = GuaranteeDetailViewController::create({.model = m_dataArray[static_cast<size_t>(indexPath.row())]});
    // UIKit reads this flag during the push, so it has to be set first.
    detail->setHidesBottomBarWhenPushed(true);
    // Outside a navigation controller the tap just closes the category list.
    if (auto navigation = navigationController())
        navigation->pushViewController(detail, true);
}
