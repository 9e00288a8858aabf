#pragma once

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "accounts/BlindAccountTableViewCellDelegate.h"
#include "ui/BaseViewController.h"

#include <array>
#include <memory>
#include <string>

class UITableView;

// "其他账号绑定": ties a WeChat, QQ or Weibo account to the signed-in user and unties it; a switch
// moves only when the server agrees, and the archived profile is rewritten to match.
class BlindAccountViewController : public BaseViewController,
                                   public UITableViewDataSource,
                                   public UITableViewDelegate,
                                   public BlindAccountTableViewCellDelegate {
public:
    static std::shared_ptr<BlindAccountViewController> create();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override;

    // UITableViewDataSource
    long numberOfSectionsInTableView(UITableView* tableView) override;
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;

    // BlindAccountTableViewCellDelegate
    void changeSwichBtnStatus(long indexRow, UISwitch* swichBtn) override;

    // For tests
    // Whether the row's account (0 WeChat, 1 QQ, 2 Weibo) is bound, as the screen holds it.
    bool isBound(long row) const { return m_bound[static_cast<size_t>(row)]; }

private:
    void blindWeChat(UISwitch* swichBtn);
    void blindQQ(UISwitch* swichBtn);
    void blindsina(UISwitch* swichBtn);
    void cancleBlindWechat(UISwitch* swichBtn);
    void cancleBlindQQ(UISwitch* swichBtn);
    void cancleBlindSina(UISwitch* swichBtn);

    bool& flag(long row);
    void bind(long row);
    void untie(long row);
    void setSwitch(long row, bool on);
    void authorised(long row, int responseCode);
    void linkAnswered(long row, const std::string& identifier, const Expected<Done>& reply);

    std::shared_ptr<UITableView> m_tableview;
    // WeChat, QQ, Weibo: bound, as read from the profile when the screen loads and as the server agreed since.
    std::array<bool, 3> m_bound{};
};
