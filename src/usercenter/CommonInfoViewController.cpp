/*
 * Shows the user's saved travellers and addresses as two pages, each with its own table, and lets
 * records be added, edited and deleted. This one object serves both tables and tells them apart by
 * tag, while page changes are followed in m_currentPageIndex. Each list is an optional that stays
 * unset until records arrive; travellers load with the view, addresses when their page is first
 * selected. Editors and delete calls carry the record's id along, and their answers change the
 * local list by it without fetching again. A single label shows the empty text for whichever page
 * is in front.
 */
#include "usercenter/CommonInfoViewController.h"

#include "UIFont.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITableView.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"
#include "usercenter/CommonInfoCore.h"
#include "usercenter/EditCommonAddressTableViewController.h"
#include "usercenter/EditUserInfoTableViewController.h"

using DesignSpace::x;
using DesignSpace::y;

namespace {

// Tags are one higher than page indexes: the traveller table has tag 1 on page 0, the address
// table tag 2 on page 1.
constexpr long kVisitorTag = 1;
constexpr long kAddressTag = 2;
// Indexed by page, not by tag.
constexpr const char* kEmptyTexts[] = {"您还没有添加常用用户", "您还没有添加常用地址"};

} // namespace

std::shared_ptr<CommonInfoViewController> CommonInfoViewController::create()
{
    auto screen = std::make_shared<CommonInfoViewController>();
    screen->setHidesBottomBarWhenPushed(true);
    return screen;
}

NavigationBarStyle CommonInfoViewController::navigationBarStyle() const
{
    return NavigationBarStyle::theme();
}

void CommonInfoViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle("常用信息");
    navigationItem()->setRightBarButtonItem(
        barButtonItemWithImageName("Login_Addpic", weakAction(this, &CommonInfoViewController::addNewItem)));
    view()->setBackgroundColor(Palette::separatorGrey());
    const double W = DesignSpace::screenWidth();
    const double H = DesignSpace::screenHeight();
    // makeTable takes the same 40 off the height of its tables, so the two numbers must change
    // together.
    m_pages = ScrollViewWithTitle::create(CGRectMake(0, 0, W, H - Metrics::kTopBarsHeight), 40);
    m_pages->setDelegate(weakSelf(this));
    // Both tables must exist before setTitles, which takes them in the order of the titles; that
    // order fixes the page indexes used throughout.
    m_visitorTableView = makeTable(kVisitorTag);
    m_addressTableView = makeTable(kAddressTag);
    m_pages->setTitles({"常用用户", "常用地址"}, {m_visitorTableView, m_addressTableView});
    view()->addSubview(m_pages);
    // One label serves both pages, so its text and visibility have to be set again whenever the
    // page changes. It starts hidden, since nothing is known to be empty before the first answer.
    m_visitorLable = ViewFactory::label(CGRectMake(0, y(290), W, x(14)),
                                        ViewFactory::bodyLabel(Palette::textSecondary(), 14, NSTextAlignment::Center),
                                        kEmptyTexts[0]);
    m_visitorLable->setNumberOfLines(1);
    m_visitorLable->setHidden(true);
    m_pages->addSubview(m_visitorLable);
    loadVisitors();
}

std::shared_ptr<UITableView> CommonInfoViewController::makeTable(long tag)
{
    auto table = UITableView::create(
        CGRectMake(0, 0, DesignSpace::screenWidth(), DesignSpace::screenHeight() - Metrics::kTopBarsHeight - 40));
    table->setTag(tag);
    table->setBackgroundColor(Palette::separatorGrey());
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    table->setSectionFooterHeight(0);
    // Each table registers only its own cell class, and the static casts in cellForRowAtIndexPath
    // depend on this pairing.
    if (tag == kVisitorTag)
        table->registerClass<CommonVisitorTableViewCell>(CommonVisitorTableViewCell::kReuseIdentifier);
    else
        table->registerClass<CommonAddressTableViewCell>(CommonAddressTableViewCell::kReuseIdentifier);
    table->setDataSource(weakSelf(this));
    table->setDelegate(weakSelf(this));
    return table;
}

void CommonInfoViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    addBackButton();
}

void CommonInfoViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // A row left open by a swipe is closed before the screen goes out of sight.
    resetCellPosition();
}

// --- Loading

void CommonInfoViewController::loadVisitors()
{
    // The account is checked before the loader appears, because without a request no answer would
    // come to hide it.
    const auto user = AccountManager::signedInUser();
    if (!user)
        return promptMessage("请先登录");
    showLoading();
    CommonInfoCore::getCommonInfoTourist(user->userId.value_or(""),
                                         weakAction(this, &CommonInfoViewController::visitorsAnswered));
}

void CommonInfoViewController::visitorsAnswered(const Expected<std::vector<CommonVisitorInfoModel>>& visitors)
{
    // On failure the stored list is left as it was, unset if nothing had been loaded.
    if (!visitors)
        return listFailed(visitors.error());
    hideLoading();
    m_visitorLable->setHidden(true);
    // The list is replaced before the reload, which reads its row count and cells from it.
    m_commonVisitors = *visitors;
    m_visitorTableView->reloadData();
}

void CommonInfoViewController::loadAddresses()
{
    const auto user = AccountManager::signedInUser();
    if (!user)
        return promptMessage("请先登录");
    showLoading();
    CommonInfoCore::getCommonInfoAddress(user->userId.value_or(""),
                                         weakAction(this, &CommonInfoViewController::addressesAnswered));
}

void CommonInfoViewController::addressesAnswered(const Expected<std::vector<CommonAddressModel>>& addresses)
{
    // Failures of both lists share listFailed, which hides the loader itself; that is why
    // hideLoading comes after this return.
    if (!addresses)
        return listFailed(addresses.error());
    hideLoading();
    m_visitorLable->setHidden(true);
    m_commonAddress = *addresses;
    m_addressTableView->reloadData();
}

void CommonInfoViewController::listFailed(const NSError& error)
{
    hideLoading();
    // The server reports having no records as an error, so it is sorted out here and shown as the
    // label, without a failure prompt. The list stays unset, so an address page answered this way
    // asks again the next time it is selected.
    if (CommonInfoCore::isEmptyList(error)) {
        m_visitorLable->setHidden(false);
        return;
    }
    m_visitorLable->setHidden(true);
    promptFailure(error);
}

// --- Pages

void CommonInfoViewController::didSelectViewAtIndex(long index)
{
    // Must run before m_currentPageIndex changes, as it uses that index to find the table of the
    // page being left.
    resetCellPosition();
    showEmptyLabelForPage(index);
    // Addresses are fetched only while none are held, so going back and forth between loaded pages
    // sends no request.
    if (index == 1 && !m_commonAddress)
        loadAddresses();
    m_currentPageIndex = index;
}

void CommonInfoViewController::showEmptyLabelForPage(long page)
{
    m_visitorLable->setText(kEmptyTexts[page == 1 ? 1 : 0]);
    // An unset list counts as empty, the same as one whose last record was deleted.
    const bool empty =
        page == 1 ? !m_commonAddress || m_commonAddress->empty() : !m_commonVisitors || m_commonVisitors->empty();
    m_visitorLable->setHidden(!empty);
}

void CommonInfoViewController::resetCellPosition()
{
    auto table = m_currentPageIndex == 1 ? m_addressTableView : m_visitorTableView;
    // The tables are made in viewDidLoad, so there may be none yet.
    if (!table)
        return;
    // Only cells on screen are looked at, and of those only the ones with edit status 1 are moved
    // back.
    for (const auto& cell : table->visibleCells())
        if (auto row = std::dynamic_pointer_cast<BaseEditTableViewCell>(cell); row && row->editStatus() == 1)
            row->resetCustomContentViewPosition();
}

// --- Table

long CommonInfoViewController::numberOfRowsInSection(UITableView* tableView, long)
{
    // An unset list gives no rows, and so cellForRowAtIndexPath can dereference the optional
    // without a test of its own.
    if (tableView->tag() == kVisitorTag)
        return m_commonVisitors ? static_cast<long>(m_commonVisitors->size()) : 0;
    return m_commonAddress ? static_cast<long>(m_commonAddress->size()) : 0;
}

std::shared_ptr<UITableViewCell> CommonInfoViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                                 const NSIndexPath& indexPath)
{
    const auto row = static_cast<size_t>(indexPath.row());
    if (tableView->tag() == kVisitorTag) {
        auto cell = std::static_pointer_cast<CommonVisitorTableViewCell>(
            tableView->dequeueReusableCellWithIdentifier(CommonVisitorTableViewCell::kReuseIdentifier, indexPath));
        cell->setVisitorDelegate(weakSelf(this));
        // The cell hands this path back when its edit button is tapped or its delete is asked for,
        // so it has to be set again each time a cell is reused for another row.
        cell->setIndexPath(indexPath);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        cell->setVisitor((*m_commonVisitors)[row]);
        // Has to agree with heightForRowAtIndexPath, which gives x(60) for travellers and x(78)
        // for addresses.
        cell->setHeight(x(60));
        return cell;
    }
    auto cell = std::static_pointer_cast<CommonAddressTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(CommonAddressTableViewCell::kReuseIdentifier, indexPath));
    cell->setAddressDelegate(weakSelf(this));
    cell->setIndexPath(indexPath);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    cell->setAddress((*m_commonAddress)[row]);
    cell->setHeight(x(78));
    return cell;
}

CGFloat CommonInfoViewController::heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath&)
{
    return tableView->tag() == kVisitorTag ? x(60) : x(78);
}

CGFloat CommonInfoViewController::heightForHeaderInSection(UITableView*, long)
{
    return x(10);
}

std::shared_ptr<UIView> CommonInfoViewController::viewForHeaderInSection(UITableView*, long)
{
    // As tall as heightForHeaderInSection says, and in the table's own colour, so it looks like a
    // plain gap.
    auto header = UIView::create(CGRectMake(0, 0, DesignSpace::screenWidth(), x(10)));
    header->setBackgroundColor(Palette::separatorGrey());
    return header;
}

void CommonInfoViewController::didSelectRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    // Tapping a row opens nothing; it only closes a row that was swiped open.
    resetCellPosition();
}

// --- Adding, editing, deleting

void CommonInfoViewController::addNewItem()
{
    resetCellPosition();
    if (m_currentPageIndex == 0)
        openVisitorEditor(std::nullopt);
    else
        openAddressEditor(std::nullopt);
}

void CommonInfoViewController::editVisitorInfoAtIndexPath(const NSIndexPath& indexPath)
{
    // The path comes from a cell and may be older than the list, so it is checked against the
    // current size. A negative row becomes a very large size_t and fails the same test.
    if (m_commonVisitors && static_cast<size_t>(indexPath.row()) < m_commonVisitors->size())
        openVisitorEditor(static_cast<size_t>(indexPath.row()));
}

void CommonInfoViewController::editAddressAtIndexPath(const NSIndexPath& indexPath)
{
    if (m_commonAddress && static_cast<size_t>(indexPath.row()) < m_commonAddress->size())
        openAddressEditor(static_cast<size_t>(indexPath.row()));
}

void CommonInfoViewController::openVisitorEditor(std::optional<size_t> index)
{
    std::optional<CommonVisitorInfoModel> record;
    // Indexed without a check, so callers must pass a position that is within the list.
    if (index)
        record = (*m_commonVisitors)[*index];
    // The id is taken now because the position may belong to another record by the time the editor
    // saves. For a new record there is none.
    const std::optional<std::string> addId = record ? record->addId : std::nullopt;
    // The two bound values reach visitorSaved ahead of the saved record: whether this was an edit,
    // and the id to look for.
    auto editor = EditUserInfoTableViewController::create(
        record, weakAction(this, &CommonInfoViewController::visitorSaved, index.has_value(), addId));
    if (auto navigation = navigationController())
        navigation->pushViewController(editor, true);
}

void CommonInfoViewController::visitorSaved(bool edited, const std::optional<std::string>& addId,
                                            const CommonVisitorInfoModel& saved)
{
    auto& visitors = m_commonVisitors;
    if (!edited) {
        // A traveller can be added before any list was loaded, or after the server said there were
        // none, so the list is created here if needed.
        if (!visitors)
            visitors.emplace();
        // New records go to the top of the list.
        visitors->insert(visitors->begin(), saved);
    } else {
        // The edited record, found again by its id (the list may have changed meanwhile).
        if (visitors)
            for (auto& visitor : *visitors)
                if (visitor.addId == addId)
                    visitor = saved;
    }
    // The label belongs to the page in front, so it is left alone when the other page is showing.
    if (m_currentPageIndex == 0)
        m_visitorLable->setHidden(visitors && !visitors->empty());
    m_visitorTableView->reloadData();
}

void CommonInfoViewController::openAddressEditor(std::optional<size_t> index)
{
    std::optional<CommonAddressModel> record;
    if (index)
        record = (*m_commonAddress)[*index];
    const std::optional<std::string> addId = record ? record->addId : std::nullopt;
    auto editor = EditCommonAddressTableViewController::create(
        index ? EditCommonAddressTableViewController::Mode::Edit : EditCommonAddressTableViewController::Mode::Add,
        record, weakAction(this, &CommonInfoViewController::addressSaved, index.has_value(), addId));
    if (auto navigation = navigationController())
        navigation->pushViewController(editor, true);
}

void CommonInfoViewController::addressSaved(bool edited, const std::optional<std::string>& addId,
                                            const CommonAddressModel& saved)
{
    // Follows the same rules as visitorSaved: a new address goes first, and an edited one is found
    // by its id. If the list is unset, an edit changes nothing.
    auto& addresses = m_commonAddress;
    if (!edited) {
        if (!addresses)
            addresses.emplace();
        addresses->insert(addresses->begin(), saved);
    } else if (addresses) {
        for (auto& address : *addresses)
            if (address.addId == addId)
                address = saved;
    }
    if (m_currentPageIndex == 1)
        m_visitorLable->setHidden(addresses && !addresses->empty());
    m_addressTableView->reloadData();
}

// Deletes the record at the row. Its list is not touched here; the record leaves it in
// recordDeleted.
void CommonInfoViewController::editTableViewCell(BaseEditTableViewCell*, const NSIndexPath& indexPath)
{
    const auto row = static_cast<size_t>(indexPath.row());
    // The page is noted now and travels with the request, so the answer reaches the right list
    // even if the user has changed pages meanwhile.
    const long page = m_currentPageIndex;
    std::optional<std::string> addId;
    // If the row is no longer in its page's list, the method returns without sending anything.
    if (page == 1 && m_commonAddress && row < m_commonAddress->size())
        addId = (*m_commonAddress)[row].addId;
    else if (page == 0 && m_commonVisitors && row < m_commonVisitors->size())
        addId = (*m_commonVisitors)[row].addId;
    else
        return;
    // Page and id are bound, not the row, because other changes can shift the rows before the
    // answer comes.
    auto deleted = answer<Done>(weakAction(this, &CommonInfoViewController::recordDeleted, page, addId));
    if (page == 1)
        CommonInfoCore::deleteCommonAddressInfo(addId.value_or(""), deleted);
    else
        CommonInfoCore::deleteCommonInfoTourist(addId.value_or(""), deleted);
}

// The record leaves its list by its id, whatever happened to the list meanwhile.
void CommonInfoViewController::recordDeleted(long page, const std::optional<std::string>& addId)
{
    promptMessage("删除成功");
    // Stays false when the list is unset, so the label is then left as it is.
    bool empty = false;
    if (page == 1 && m_commonAddress) {
        std::erase_if(*m_commonAddress, [&](const CommonAddressModel& a) { return a.addId == addId; });
        empty = m_commonAddress->empty();
        m_addressTableView->reloadData();
    } else if (page == 0 && m_commonVisitors) {
        std::erase_if(*m_commonVisitors, [&](const CommonVisitorInfoModel& v) { return v.addId == addId; });
        empty = m_commonVisitors->empty();
        m_visitorTableView->reloadData();
    }
    // If the last address goes (page 1) while travellers are in front (page 0), the label does not
    // change; didSelectViewAtIndex works it out when the address page is selected.
    if (empty && m_currentPageIndex == page)
        showEmptyLabelForPage(page);
}
