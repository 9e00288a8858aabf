/*
 * Declares one object that feeds the table, receives its row taps and listens to the header's
 * tiles. The header is kept as a member besides being installed in the table, so that its labels
 * can be rewritten at each appearance.
 */
#pragma once

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "rewards/MyWalletTableHeaderView.h"
#include "ui/BaseViewController.h"
#include "ui/Palette.h"

#include <memory>
#include <string>
#include <vector>

class UITableView;

// "我的钱包": the balance and available points tiles (to the balance and points screens) over the
// rows "支出记录" and "退款记录" (to the record list). Sends no request: the figures are the
// stored profile's.
class MyWalletViewController : public BaseViewController,
                               public UITableViewDataSource,
                               public UITableViewDelegate,
                               public MyWalletTableHeaderViewDelegate {
public:
    // Shared ownership is needed because the controller hands out weak references to itself as
    // data source and delegate.
    static std::shared_ptr<MyWalletViewController> create() { return std::make_shared<MyWalletViewController>(); }
    // Used both to register the cell class and to dequeue cells; the two uses must agree or
    // dequeuing fails.
    static constexpr const char* kCellIdentifier = "PersonalInfoCommonCell";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override { return NavigationBarStyle::opaque(Palette::loginBlue()); }

    // MyWalletTableHeaderViewDelegate
    void myWalletTableHeaderView(MyWalletTableHeaderView* header, bool isBalance) override;

    // UITableViewDataSource, UITableViewDelegate
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView* tableView, long section) override;
    void willDisplayCell(UITableView* tableView, const std::shared_ptr<UITableViewCell>& cell,
                         const NSIndexPath& indexPath) override;

private:
    void loadMainTableView();
    void push(const std::shared_ptr<UIViewController>& screen);

    // Its size is the row count, and the index of a title decides which record list its row opens.
    std::vector<std::string> m_titleArray;
    std::shared_ptr<UITableView> m_myWalletTableView;
    // Null until viewDidLoad has run; viewWillAppear uses it without a check.
    std::shared_ptr<MyWalletTableHeaderView> m_tableHeaderView;
};
