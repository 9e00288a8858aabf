/*
 * Declares a controller that serves as data source and delegate of its own table, so the object
 * holding the member list also answers the table's questions about rows, cells and heights.
 * Instances come from create under shared ownership. The private accessors give const references
 * to the live members instead of copies.
 */
#pragma once

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "rewards/MyTeamModel.h"
#include "ui/BaseViewController.h"

#include <memory>
#include <vector>

class UITableView;

// "我的团队": the members of the signed-in user's referral team, loaded once; "招募成员" opens the
// recruiting screen.
class MyTeamViewController : public BaseViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    static std::shared_ptr<MyTeamViewController> create() { return std::make_shared<MyTeamViewController>(); }
    static constexpr const char* kCellIdentifier = "teamCell";

    void viewDidLoad() override;
    NavigationBarStyle navigationBarStyle() const override { return NavigationBarStyle::theme(); }

    // UITableViewDataSource, UITableViewDelegate
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;

private:
    void rightBarBtnClick();
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    // The reference follows later changes to m_dataArr; a reference or iterator to one element
    // does not survive a reallocation.
    const std::vector<MyTeamModel>& dataArr() const { return m_dataArr; }

    void setNavegationBar();
    void requestAllData();
    void showMembers(const std::vector<MyTeamModel>& members);
    void buildTable();

    std::shared_ptr<UITableView> m_tableView;
    std::vector<MyTeamModel> m_dataArr;
};
