/*
 * Shows a user's wallet or points records as a table with one section per month. The kind of list
 * decides which request is sent, which of the two month vectors is filled and which one the table
 * methods read, so it has to be set before the view loads and stay the same afterwards. An answer
 * replaces the vector and reloads the table, which then asks for counts, headers and cells from
 * that same data.
 */
#include "rewards/ExpenditureRecordViewController.h"

#include "UILabel.h"
#include "UITableView.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "rewards/CardOutline.h"
#include "rewards/CommExpendDetialCell.h"
#include "rewards/CommSectionHeader.h"
#include "rewards/MyWallteCore.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

namespace {
constexpr double kRecordOutlineWidth = 0.5;
} // namespace

void ExpenditureRecordViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(Palette::separatorGrey());
    // The table and the empty label must exist before the request, since its answer updates both.
    loadMainTableView();
    loadData();
}

void ExpenditureRecordViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    addBackButton();
}

void ExpenditureRecordViewController::loadMainTableView()
{
    m_mianTableView = UITableView::create(
        CGRectMake(0, 0, DesignSpace::screenWidth(), view()->bounds().size.height - Metrics::kTopBarsHeight),
        UITableViewStyle::Grouped);
    // The outline drawn around each row supplies the lines, so the table's own separators would
    // double them.
    m_mianTableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_mianTableView->setBackgroundColor(UIColor::clearColor());
    // Dequeuing by index path needs a class registered under this identifier, and the cast in
    // cellForRowAtIndexPath relies on it being this one.
    m_mianTableView->registerClass<CommExpendDetialCell>(kCellIdentifier);
    // The controller holds the table, so a strong reference back from the table would keep both
    // alive.
    m_mianTableView->setDataSource(weakSelf(this));
    m_mianTableView->setDelegate(weakSelf(this));
    view()->addSubview(m_mianTableView);
    // Shown once an answer holds no records.
    m_emptyLabel = ViewFactory::label(
        CGRectMake(0, DesignSpace::y(200), DesignSpace::screenWidth(), DesignSpace::y(20)),
        ViewFactory::bodyLabel(Palette::textSecondary(), 14, NSTextAlignment::Center), kNoRecordsText);
    // Hidden until an answer arrives, so the screen does not report an empty list while the
    // request is still running.
    m_emptyLabel->setHidden(true);
    view()->addSubview(m_emptyLabel);
}

void ExpenditureRecordViewController::showAnswer()
{
    // Decided anew for each answer, by the number of months and not of rows.
    m_emptyLabel->setHidden(monthCount() != 0);
    m_mianTableView->reloadData();
}

void ExpenditureRecordViewController::loadData()
{
    const auto profile = AccountManager::signedInUser();
    // Without a signed-in user or a user id, the request still goes out with an empty id.
    const std::string userId = profile ? profile->userId.value_or("") : "";
    if (m_controllerType == ExpenditureRecordTypePoints) {
        MyWallteCore::getIntegralDetailedWithUserId(userId, answer<MyWallteCore::PointsRecords>(weakAction(
                                                                this, &ExpenditureRecordViewController::showPoints)));
        return;
    }
    // Any kind that is neither points nor refund asks for transaction type 0.
    MyWallteCore::getUserRecodeByTransactionTypeWithUserId(
        userId, m_controllerType == ExpenditureRecordTypeRefund ? 1 : 0,
        answer<MyWallteCore::Records>(weakAction(this, &ExpenditureRecordViewController::showWallet)));
}

void ExpenditureRecordViewController::showPoints(const std::vector<IntegralRecordModel>& months)
{
    // The vector is replaced and the table reloaded in one go, so the table's counts do not lag
    // behind the data its cells index.
    m_pointsMonths = months;
    showAnswer();
}

void ExpenditureRecordViewController::showWallet(const std::vector<RecordsModel>& months)
{
    m_walletMonths = months;
    showAnswer();
}

size_t ExpenditureRecordViewController::monthCount() const
{
    return m_controllerType == ExpenditureRecordTypePoints ? m_pointsMonths.size() : m_walletMonths.size();
}

long ExpenditureRecordViewController::numberOfSectionsInTableView(UITableView*)
{
    return static_cast<long>(monthCount());
}

long ExpenditureRecordViewController::numberOfRowsInSection(UITableView*, long section)
{
    // The section is used as an index without a check; it stays in range because the section count
    // comes from the same vector.
    const auto index = static_cast<size_t>(section);
    return static_cast<long>(m_controllerType == ExpenditureRecordTypePoints ? m_pointsMonths[index].list.size()
                                                                             : m_walletMonths[index].records.size());
}

std::shared_ptr<UITableViewCell> ExpenditureRecordViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                                        const NSIndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<CommExpendDetialCell>(
        tableView->dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath));
    const auto section = static_cast<size_t>(indexPath.section());
    const auto row = static_cast<size_t>(indexPath.row());
    if (m_controllerType == ExpenditureRecordTypePoints) {
        // Points records carry their own sign, so the cell needs no kind here.
        cell->setInteralRecordModel(m_pointsMonths[section].list[row]);
    } else {
        // The kind goes first because setModel reads it to choose the time and the sign.
        cell->setControllType(m_controllerType);
        cell->setModel(m_walletMonths[section].records[row]);
    }
    return cell;
}

std::shared_ptr<UIView> ExpenditureRecordViewController::viewForHeaderInSection(UITableView* tableView, long section)
{
    // The frame takes its height from the method that also answers the table, so header and
    // section space agree. A new header per call means the month is prepended just once.
    auto header = CommSectionHeader::initWithFrame(
        CGRectMake(0, 0, DesignSpace::screenWidth(), heightForHeaderInSection(tableView, section)));
    header->setType(m_controllerType);
    const auto index = static_cast<size_t>(section);
    header->setMonth(m_controllerType == ExpenditureRecordTypePoints ? m_pointsMonths[index].month
                                                                     : m_walletMonths[index].month);
    return header;
}

CGFloat ExpenditureRecordViewController::heightForHeaderInSection(UITableView*, long)
{
    return DesignSpace::y(40);
}

CGFloat ExpenditureRecordViewController::heightForFooterInSection(UITableView*, long)
{
    // With the table's background clear, this space lets the view's grey show between one month's
    // card and the next.
    return DesignSpace::y(10);
}

void ExpenditureRecordViewController::willDisplayCell(UITableView* tableView,
                                                      const std::shared_ptr<UITableViewCell>& cell,
                                                      const NSIndexPath& indexPath)
{
    // Outlined at display time, when the table has given the cell its size, because the outline is
    // built from the bounds. It is redone on each display, since a reused cell may have been a
    // first row before and carry a top line.
    if (tableView == m_mianTableView.get() && cell)
        CardOutline::outlineCell(*cell, indexPath.row() == 0, kRecordOutlineWidth);
}
