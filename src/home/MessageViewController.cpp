/*
 * Shows the messages as a read and an unread list, one of which feeds the table at a time. Loading
 * goes through requestAllData, which, once the login check passes, empties both lists and takes a
 * new load number; takeMessages refills them and drops an answer with an older number. Edit mode
 * lies over this: manage starts it, the ticks live in the shared message models, and cancleEdting
 * ends it. The table reads the lists on demand through dataArr, so a change to them needs a
 * reloadData afterwards.
 */
#include "home/MessageViewController.h"

#include "PushKit.h"
#include "RefreshHeader.h"
#include "ScrollViewRefresh.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UITabBar.h"
#include "UITabBarController.h"
#include "UITableView.h"
#include "WeakSelf.h"
#include "accounts/LoginNotifications.h"
#include "common/AccountManager.h"
#include "common/NXScreens.h"
#include "common/RemoteNotifications.h"
#include "home/MessageButtomDelateView.h"
#include "home/MessageDetailController.h"
#include "home/MessageNetCore.h"
#include "home/MessageTableCell.h"
#include "home/MessageTopView.h"
#include "ui/DesignSpace.h"
#include "ui/ViewFactory.h"

#include <algorithm>

using DesignSpace::x;
using DesignSpace::y;

namespace {

// The table starts above the top edge and its 95-point header view makes up for it: -30 + 95 puts
// the first section at 65, below which the rows scroll up under the top bar. Change the two
// numbers together.
constexpr double kMessageTableTop = -30;
constexpr double kMessageTableHeaderHeight = 95;
// Nearly nothing, so the gap between two messages comes from the section header's height.
constexpr double kMessageFooterHeight = 0.1;
constexpr const char* kNoMessagesText = "暂无新消息";

} // namespace

std::shared_ptr<MessageViewController> MessageViewController::create()
{
    return std::make_shared<MessageViewController>();
}

MessageViewController::MessageViewController() = default;

// The notification center outlives the screen, so each token taken in viewDidLoad is handed back
// here. If the view never loaded, the list is empty and nothing happens.
MessageViewController::~MessageViewController()
{
    for (auto token : m_observers)
        NSNotificationCenter::defaultCenter().removeObserver(token);
}

void MessageViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_isNoread = false;
    // The views must exist before the first load: requestAllData touches the table and the prompt
    // label straight away.
    layoutSubViews();
    requestAllData();
    auto& center = NSNotificationCenter::defaultCenter();
    m_observers.push_back(center.addObserverForName(kLoginSuccessNotification, nullptr,
                                                    weakAction(this, &MessageViewController::requestAllData)));
    // A logout empties the lists, and the badges with them: they counted the last user's messages.
    m_observers.push_back(center.addObserverForName(kLoginFailureNotification, nullptr,
                                                    weakAction(this, &MessageViewController::signedOut)));
    m_observers.push_back(center.addObserverForName(KReceivesMessageNotification, nullptr,
                                                    weakAction(this, &MessageViewController::requestAllData)));
}

// The lists are emptied first because setBadges counts what is left in the unread one; in this
// order both badges become 0.
void MessageViewController::signedOut()
{
    deleteAllMessageData();
    setBadges();
}

void MessageViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    auto stack = navigationController();
    // The screen's own top bar stands in for the navigation bar only while it is shown.
    if (stack)
        stack->setNavigationBarHidden(false, animated);
    // Another tab shown (a tab tap or a swipe): edit mode ends, so its bar never covers that tab.
    auto tabs = tabBarController();
    // Pushing a detail inside this tab leaves the tab's selected controller equal to the stack, so
    // edit mode and its ticks survive that.
    if (tabs && stack && tabs->selectedViewController() != stack && m_isEdting) {
        cancleEdting();
        m_tableView->reloadData();
    }
}

void MessageViewController::layoutSubViews()
{
    const double W = DesignSpace::screenWidth();
    const double H = DesignSpace::screenHeight();
    auto backImage = UIImageView::create(view()->bounds());
    backImage->setImage(UIImage::imageNamed("Message_BackImage"));
    backImage->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    view()->addSubview(backImage);

    // With its top at -30 and a height of H - 29, the table ends at H - 59.
    m_tableView = UITableView::create(CGRectMake(x(10), kMessageTableTop, W - x(20), H - 29), UITableViewStyle::Plain);
    m_tableView->setBackgroundColor(UIColor::clearColor());
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setShowsHorizontalScrollIndicator(false);
    m_tableView->setTableHeaderView(UIView::create(CGRectMake(0, 0, W - x(20), kMessageTableHeaderHeight)));
    m_tableView->setDataSource(weakSelf(this));
    m_tableView->setDelegate(weakSelf(this));
    ScrollViewRefresh::setHeader(m_tableView, RefreshHeader::headerWithRefreshingBlock(
                                                  weakAction(this, &MessageViewController::requestAllData)));
    view()->addSubview(m_tableView);

    // Added after the table so that it is drawn over the rows passing beneath it. The first two
    // blocks share showList and differ only in the bound flag: true for the read list, false for
    // the unread one.
    m_topView = MessageTopView::create(CGRectMake(0, 0, W, MessageTopView::kHeight));
    m_topView->alreadyBlock = weakAction(this, &MessageViewController::showList, true);
    m_topView->unreadyBlock = weakAction(this, &MessageViewController::showList, false);
    m_topView->managerBlock = weakAction(this, &MessageViewController::manage);
    view()->addSubview(m_topView);

    m_promptLab =
        ViewFactory::label(CGRectMake(0, 74, W, 50),
                           ViewFactory::bodyLabel(UIColor::whiteColor(), 15, NSTextAlignment::Center), kNoMessagesText);
    m_promptLab->setHidden(true);
    view()->addSubview(m_promptLab);

    // Built here but not added to any view; manage puts it on the tab bar, and its frame at 0, 0
    // is meant in the tab bar's coordinates.
    m_buttomView = MessageButtomDelateView::create(CGRectMake(0, 0, W, MessageButtomDelateView::kHeight));
    m_buttomView->deletatebBlock = weakAction(this, &MessageViewController::deleteTicked);
    m_buttomView->selectedAllBlock = weakAction(this, &MessageViewController::selectAll);
}

void MessageViewController::showList(bool read)
{
    // Despite the name, true selects the read list; dataArr and shownList both depend on this
    // reading.
    m_isNoread = read;
    cancleEdting();
    m_tableView->reloadData();
}

// Toggles edit mode for the list shown. An empty list can't enter it, a second call leaves it, and
// otherwise the delete bar is laid over the tab bar and the rows are reloaded so that
// cellForRowAtIndexPath passes them the new state.
void MessageViewController::manage()
{
    if (shownList().empty()) {
        m_topView->managerBtn()->setSelected(false);
        // Nothing to tick: a bar left from before the list emptied goes too.
        cancleEdting();
        return;
    }
    if (m_isEdting) {
        cancleEdting();
        m_tableView->reloadData();
        return;
    }
    m_isEdting = true;
    m_topView->setIsEdting(true);
    if (auto tabs = tabBarController())
        tabs->tabBar()->addSubview(m_buttomView);
    // Without bouncing the table can't be dragged past its top while messages are being ticked;
    // cancleEdting turns it back on.
    m_tableView->setBounces(false);
    m_tableView->reloadData();
}

// Leaves edit mode and undoes all that manage set up; outside edit mode it does nothing. It
// doesn't reload the table, so a caller whose rows are still on screen must do that afterwards.
void MessageViewController::cancleEdting()
{
    if (!m_isEdting)
        return;
    m_topView->setIsEdting(false);
    m_buttomView->removeFromSuperview();
    // Both lists: a tick left on the list not shown would come back with it.
    for (auto* list : {&m_readArr, &m_noReadArr})
        for (auto& message : *list)
            message->isSelected = false;
    m_buttomView->setCancle(true);
    m_isEdting = false;
    m_tableView->setBounces(true);
}

// Ticks or unticks the list shown only; the other list is left alone, just as deleteTicked
// collects from the shown list alone.
void MessageViewController::selectAll(bool selected)
{
    for (auto& message : shownList())
        message->isSelected = selected;
    m_tableView->reloadData();
}

void MessageViewController::requestAllData()
{
    if (!NXScreens::loginStateHandlingWithView(view())) {
        // The login screen instead of a load: a pulled header ends at once.
        endRefreshing();
        return;
    }
    // This shows the prompt label as a side effect, so hiding it has to come after, or the empty
    // text would stand there during the load.
    deleteAllMessageData();
    m_promptLab->setHidden(true);
    // Each load gets its own number, bound into the callback. If loads 1 and 2 are both under way,
    // the answer to 1 is ignored whenever it arrives, and only 2 fills the lists.
    const auto load = m_latestLoad.next();
    MessageNetCore::requestAllMessages(AccountManager::getLoginUserId().value_or(""),
                                       weakAction(this, &MessageViewController::takeMessages, load));
}

void MessageViewController::takeMessages(uint64_t load, const Expected<MessageNetCore::Messages>& messages)
{
    // A stale answer also leaves the header spinning, since the newer load will end it with its
    // own answer.
    if (!m_latestLoad.isLatest(load))
        return;
    if (!messages)
        return takeLoadFailure(messages.error());
    endRefreshing();
    m_readArr.clear();
    m_noReadArr.clear();
    // Every message becomes a shared model of its own. Ticks are stored in it, and messagesDeleted
    // later recognises messages by this pointer, not by their ID.
    for (const auto& message : *messages)
        (message.isRead() ? m_readArr : m_noReadArr).push_back(std::make_shared<MessageModel>(message));
    m_tableView->reloadData();
    setBadges();
}

// The lists were already emptied when the load began, so the prompt is shown over an empty table.
// An error without a description is not announced.
void MessageViewController::takeLoadFailure(const NSError& error)
{
    endRefreshing();
    m_promptLab->setHidden(false);
    if (!error.localizedDescription.empty())
        promptFailure(error);
}

// Loads begun by a notification or by viewDidLoad have no pulled header, hence the check before
// ending it.
void MessageViewController::endRefreshing()
{
    if (auto header = ScrollViewRefresh::header(m_tableView); header && header->isRefreshing())
        header->endRefreshing();
}

// Empties both lists and shows the prompt. The badges are left as they were; signedOut sets them
// itself, while a load does so when its answer arrives.
void MessageViewController::deleteAllMessageData()
{
    m_promptLab->setHidden(false);
    m_readArr.clear();
    m_noReadArr.clear();
    m_tableView->reloadData();
}

// Counts the unread list as it stands, so call it after the lists have changed: three unread
// messages put 3 on both badges.
void MessageViewController::setBadges()
{
    const long unread = static_cast<long>(m_noReadArr.size());
    PushKit::shared().setBadge(unread);
    UIApplication::sharedApplication().setApplicationIconBadgeNumber(unread);
}

// The lists change only in markedRead, once the server has answered, so until then the message
// stays among the unread.
void MessageViewController::readMessageWithMsgid(const std::string& msgId)
{
    MessageNetCore::changeMyMsgHasreadWithMsgID(
        msgId, promptingAnswer<Done>(weakAction(this, &MessageViewController::markedRead, msgId)));
}

// The message moves from the unread list to the read one.
void MessageViewController::markedRead(const std::string& msgId)
{
    std::shared_ptr<MessageModel> matched;
    for (auto& message : m_noReadArr)
        if (message->ID == msgId) {
            message->isread = 1;
            matched = message;
        }
    // The lists may have been emptied or refilled while the request was under way; without a match
    // there is nothing to move.
    if (!matched)
        return;
    auto& unread = m_noReadArr;
    // A reverse iterator's base() points one past its element, hence the - 1. With unread a, b, c
    // and b matched, base() is at c and one step back is b. The matched check above guarantees
    // that the search succeeds.
    unread.erase(std::find(unread.rbegin(), unread.rend(), matched).base() - 1);
    m_readArr.push_back(matched);
    m_tableView->reloadData();
    setBadges();
}

// Collects the ticked messages of the shown list twice over: as IDs for the server and as pointers
// for removing them here once it agrees.
void MessageViewController::deleteTicked()
{
    MessageList ticked;
    std::string ids;
    for (const auto& message : shownList())
        if (message->isSelected) {
            ticked.push_back(message);
            // The comma goes before every ID but the first: 4 and 9 give "4", then "4,9".
            ids += (ids.empty() ? "" : ",") + message->ID;
        }
    if (ticked.empty()) {
        promptMessage("请选择要删除的消息");
        return;
    }
    showLoading();
    // The ticked messages travel with the callback, so ticks changed while waiting don't alter
    // what is removed.
    MessageNetCore::deleteMessages(ids,
                                   answer<bool>(weakAction(this, &MessageViewController::messagesDeleted, ticked)));
}

// The loading sign goes first, whatever the answer. A refusal keeps the lists, the ticks and edit
// mode, so the user can try again.
void MessageViewController::messagesDeleted(const MessageList& ticked, bool accepted)
{
    hideLoading();
    if (!accepted)
        return;
    // Both lists are searched, because markedRead may have moved a ticked message to the read list
    // during the request; it moves the same object, so the pointer still matches.
    for (auto* list : {&m_readArr, &m_noReadArr})
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [&](const auto& message) {
                                       return std::find(ticked.begin(), ticked.end(), message) != ticked.end();
                                   }),
                    list->end());
    promptMessage("删除成功");
    cancleEdting();
    m_tableView->reloadData();
}

void MessageViewController::openDetail(const MessageModel& message)
{
    auto detail = MessageDetailController::create(message);
    detail->setHidesBottomBarWhenPushed(true);
    if (auto stack = navigationController())
        stack->pushViewController(detail, true);
}

// Each message is a section with a single row, which lets the section headers serve as gaps.
// Throughout, the index into the list is therefore the section, not the row.
long MessageViewController::numberOfSectionsInTableView(UITableView*)
{
    return static_cast<long>(dataArr().size());
}

long MessageViewController::numberOfRowsInSection(UITableView*, long)
{
    return 1;
}

std::shared_ptr<UITableViewCell> MessageViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                              const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<MessageTableCell>(
        tableView->dequeueReusableCellWithIdentifier(MessageTableCell::kReuseIdentifier));
    if (!cell)
        cell = MessageTableCell::create();
    const auto section = static_cast<size_t>(indexPath.section());
    cell->updateSubViewsWithMessageModel(section < dataArr().size() ? dataArr()[section] : nullptr);
    cell->setIsEdting(m_isEdting);
    // The cell holds the bar weakly, so a cell kept for reuse doesn't keep the bar alive.
    cell->cancleAllSelectedBlock = [bar = std::weak_ptr<MessageButtomDelateView>(m_buttomView)] {
        if (auto strong = bar.lock())
            strong->setCancle(true);
    };
    return cell;
}

CGFloat MessageViewController::heightForHeaderInSection(UITableView*, long)
{
    return y(8);
}

CGFloat MessageViewController::heightForFooterInSection(UITableView*, long)
{
    return kMessageFooterHeight;
}

CGFloat MessageViewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return y(80);
}

std::shared_ptr<UIView> MessageViewController::viewForHeaderInSection(UITableView*, long)
{
    auto header = UIView::create();
    header->setBackgroundColor(UIColor::clearColor());
    return header;
}

// A read message simply opens. An unread one is first reported as read, and opens as well only
// from 80 units on: one of 79 stays in the list, one of 80 shows its detail.
void MessageViewController::didSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    const auto section = static_cast<size_t>(indexPath.section());
    if (section >= dataArr().size())
        return;
    // A copy of the shared pointer, not a reference into the list, so the model stays valid even
    // if the list changes before openDetail uses it.
    const auto message = dataArr()[section];
    if (message->isRead()) {
        openDetail(*message);
        return;
    }
    readMessageWithMsgid(message->ID);
    if (message->contentLength() >= kLongMessageLength)
        openDetail(*message);
}
