#pragma once

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "accounts/BlindAccountTableViewCellDelegate.h"
#include "ui/BaseViewController.h"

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

    bool wechatBlind = false;
    bool QQBlind = false;
    bool sinaBlind = false;

    // UITableViewDataSource
    long numberOfSectionsInTableView(UITableView* tableView) override;
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;

    // BlindAccountTableViewCellDelegate
    void changeSwichBtnStatus(long indexRow, UISwitch* swichBtn) override;

    void blindWeChat(UISwitch* swichBtn);
    void blindQQ(UISwitch* swichBtn);
    void blindsina(UISwitch* swichBtn);
    void cancleBlindWechat(UISwitch* swichBtn);
    void cancleBlindQQ(UISwitch* swichBtn);
    void cancleBlindSina(UISwitch* swichBtn);

private:
    bool& flag(long row);
    void bind(long row);
    void untie(long row);
    void setSwitch(long row, bool on);
    void authorised(long row, int responseCode);
    void linkAnswered(long row, const std::string& identifier, const Expected<Done>& reply);

    std::shared_ptr<UITableView> m_tableview;
};
