#pragma once

#include "NSNotificationCenter.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "common/LatestRequest.h"
#include "home/MessageModel.h"
#include "home/MessageNetCore.h"
#include "ui/BaseViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MessageButtomDelateView;
class MessageTopView;
class UILabel;
class UITableView;

// "消息" (tab 3): the signed-in user's messages in two lists, unread and read, under the screen's own
// top bar. A tap marks a message read (and opens its detail when it is long, or already read); edit
// mode ticks messages and deletes them through the bar laid over the tab bar. The lists load when the
// tab is first shown, on pull-to-refresh, after a sign-in and on every remote notification; a logout
// empties them. The push kit's badge and the icon badge show the count of unread messages.
class MessageViewController : public BaseViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    // Messages this long (UTF-16 units) or longer open their detail when first tapped.
    static constexpr size_t kLongMessageLength = 80;

    static std::shared_ptr<MessageViewController> create();
    MessageViewController();
    ~MessageViewController() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override { return NavigationBarStyle::hidden(); }

    // UITableViewDataSource
    long numberOfSectionsInTableView(UITableView* tableView) override;
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForHeaderInSection(UITableView* tableView, long section) override;
    CGFloat heightForFooterInSection(UITableView* tableView, long section) override;
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView* tableView, long section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;

    using MessageList = std::vector<std::shared_ptr<MessageModel>>;

    // For tests
    const MessageList& dataArr() const { return m_isNoread ? m_readArr : m_noReadArr; }
    const MessageList& readArr() const { return m_readArr; }
    const MessageList& noReadArr() const { return m_noReadArr; }
    bool isNoread() const { return m_isNoread; }
    bool isEdting() const { return m_isEdting; }

private:
    void requestAllData();
    void deleteAllMessageData();
    void readMessageWithMsgid(const std::string& msgId);
    void cancleEdting();
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<UILabel>& promptLab() const { return m_promptLab; }

    void signedOut();
    void markedRead(const std::string& msgId);
    void messagesDeleted(const MessageList& ticked, bool accepted);
    MessageList& shownList() { return m_isNoread ? m_readArr : m_noReadArr; }
    void layoutSubViews();
    void showList(bool read);
    void manage();
    void deleteTicked();
    void selectAll(bool selected);
    void takeMessages(uint64_t load, const Expected<MessageNetCore::Messages>& messages);
    void takeLoadFailure(const NSError& error);
    void endRefreshing();
    void setBadges();
    void openDetail(const MessageModel& message);

    MessageList m_readArr;
    MessageList m_noReadArr;
    bool m_isNoread = false;
    bool m_isEdting = false;
    // Only the latest load's answer fills the lists.
    LatestRequest m_latestLoad;
    std::vector<NSNotificationCenter::ObserverToken> m_observers;

    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<UILabel> m_promptLab;
    std::shared_ptr<MessageTopView> m_topView;
    std::shared_ptr<MessageButtomDelateView> m_buttomView;
};
