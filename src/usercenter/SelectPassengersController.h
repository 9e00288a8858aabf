#pragma once

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "ui/BaseViewController.h"
#include "usercenter/CommonVisitorInfoModel.h"
#include "usercenter/ContactSelectCell.h"

#include <memory>
#include <vector>

class NoContentView;
class UITableView;

// "选择乘机人": the signed-in user's frequent travellers to choose passengers from. The check buttons
// and "全选" change the caller's own list at once (matched by the record's id); "确定" returns. Rows
// swipe to delete a traveller, which also leaves the caller's list; the edit and plus buttons open the
// passenger editor.
class SelectPassengersController : public BaseViewController,
                                   public UITableViewDataSource,
                                   public UITableViewDelegate,
                                   public ContactSelectCellDelegate {
public:
    using Passengers = std::shared_ptr<std::vector<CommonVisitorInfoModel>>;

    // `selectArr` is the caller's list of chosen passengers (a new empty one when null).
    static std::shared_ptr<SelectPassengersController> create(Passengers selectArr);

    const Passengers& selectArr() const { return m_selectArr; }
    const std::vector<CommonVisitorInfoModel>& dataArr() const { return m_dataArr; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    std::shared_ptr<NoContentView> nocontentView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override;

    void getVisitorsDataFromSerVice();
    void selectAll();
    void confirm();
    void addNewItem();

    // UITableViewDataSource
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    bool canEditRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    bool respondsToCommitEditingStyle() const override { return true; }
    void commitEditingStyle(UITableView* tableView, UITableViewCellEditingStyle editingStyle,
                            const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView* tableView, long section) override;
    CGFloat heightForFooterInSection(UITableView* tableView, long section) override;
    // ContactSelectCellDelegate
    void editVisitorInfoAtIndexPath(const NSIndexPath& indexPath) override;
    void selectContactAtIndexpath(const NSIndexPath& indexPath, bool isSelect) override;

    const char* typeName() const override { return "SelectPassengersController"; }

private:
    bool isChosen(const CommonVisitorInfoModel& record) const;

    Passengers m_selectArr;
    std::vector<CommonVisitorInfoModel> m_dataArr;
    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<NoContentView> m_nocontentView;
};
