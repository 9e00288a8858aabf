#pragma once

#include "UITableView.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "usercenter/TravelandsecurityOrderCell.h"
#include "usercenter/UserCetnterBalanceView.h"

#include <memory>
#include <string>
#include <vector>

class UserCenterTableView;

class UserCenterTableViewDelegate {
public:
    virtual ~UserCenterTableViewDelegate() = default;
    virtual void cellDidClickWithIndexPath(UserCenterTableView* table, const NSIndexPath& indexPath)
    {
        (void)table;
        (void)indexPath;
    }
    // A tile of the figures strip: its title and figure.
    virtual void DetialCellDidClickWith(UserCenterTableView* table, const std::string& title, const std::string& figure)
    {
        (void)table;
        (void)title;
        (void)figure;
    }
    virtual void TravelandsecurityOrderCellDidClickWithIsTravel(UserCenterTableView* table, bool isTravel)
    {
        (void)table;
        (void)isTravel;
    }
};

// The User centre's menu: four rounded card sections (the wallet with the figures strip; profile,
// orders, favorites, common information, the service telephone and, for tour guides, the team;
// other accounts; settings). The orders row opens into the insurance and trip order shortcuts. Its
// own data source and delegate; it places the service call itself and reports every other tap.
class UserCenterTableView : public UITableView,
                            public UITableViewDataSource,
                            public UITableViewDelegate,
                            public UserCetnterBalanceViewDelegate,
                            public TravelandsecurityOrderCellDelegate {
public:
    static std::shared_ptr<UserCenterTableView> initWithFrame(CGRect frame);
    explicit UserCenterTableView(CGRect frame);

    // The service telephone number the service row shows and calls.

    void setIsLogin(bool isLogin);
    bool isLogin() const { return m_isLogin; }
    // The "我的订单" row opens into its two shortcut lines, "保险订单" and "出行订单", and closes again.
    static bool isOrderRow(const NSIndexPath& indexPath) { return indexPath.section() == 1 && indexPath.row() == 1; }
    void setIsOpen(bool isOpen);
    bool isOpen() const { return m_isOpen; }
    void setTableViewDelegate(std::weak_ptr<UserCenterTableViewDelegate> delegate)
    {
        m_tableViewDelegate = std::move(delegate);
    }
    const std::vector<std::vector<std::string>>& titleArray() const { return m_titleArray; }
    // "tel://" with the number's pieces joined by "-".
    static std::string serviceCallURL(const std::string& phone);

    // The table's own questions stay reachable beside the data source's answers.
    using UITableView::cellForRowAtIndexPath;
    using UITableView::numberOfRowsInSection;
    using UITableView::numberOfSections;

    // UITableViewDataSource, UITableViewDelegate
    long numberOfSectionsInTableView(UITableView* tableView) override;
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView* tableView, long section) override;
    CGFloat heightForFooterInSection(UITableView* tableView, long section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    void willDisplayCell(UITableView* tableView, const std::shared_ptr<UITableViewCell>& cell,
                         const NSIndexPath& indexPath) override;
    // UserCetnterBalanceViewDelegate, TravelandsecurityOrderCellDelegate
    void userCenterBalanceViewViewBtnDidClickMethodWithBalance(const std::string& title,
                                                               const std::string& figure) override;
    void orderBtnDidClickWithisTravel(TravelandsecurityOrderCell* cell, bool isTravel) override;

private:
    void setUp();
    void rebuildRows();
    void addRoundedCorners(double radius, UITableViewCell& cell, const NSIndexPath& indexPath);

    bool m_isLogin = false;
    bool m_isOpen = false;
    std::weak_ptr<UserCenterTableViewDelegate> m_tableViewDelegate;
    std::vector<std::vector<std::string>> m_titleArray;
    std::vector<std::vector<std::string>> m_iconArray;
};
