#pragma once

#include "usercenter/CommonInfoPicker.h"
#include "usercenter/CommonVisitorInfoModel.h"
#include "usercenter/ContactSelectCell.h"

#include <memory>
#include <vector>

// "选择乘机人": the signed-in user's frequent travellers to choose passengers from. The check buttons
// and "全选" change the caller's own list at once (matched by the record's id); "确定" returns. Rows
// swipe to delete a traveller, which also leaves the caller's list; the edit and plus buttons open the
// passenger editor.
class SelectPassengersController : public CommonInfoPicker<CommonVisitorInfoModel>, public ContactSelectCellDelegate {
public:
    using Passengers = std::shared_ptr<std::vector<CommonVisitorInfoModel>>;

    // `selectArr` is the caller's list of chosen passengers (a new empty one when null).
    static std::shared_ptr<SelectPassengersController> create(Passengers selectArr);

    void viewDidLoad() override;

    void addNewItem() override;

    // UITableViewDataSource
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    bool canEditRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    bool respondsToCommitEditingStyle() const override { return true; }
    void commitEditingStyle(UITableView* tableView, UITableViewCellEditingStyle editingStyle,
                            const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    // ContactSelectCellDelegate
    void editVisitorInfoAtIndexPath(const NSIndexPath& indexPath) override;
    void selectContactAtIndexpath(const NSIndexPath& indexPath, bool isSelect) override;

protected:
    void fetchRecords(Records done) override;
    std::string emptyListTitle() const override { return "您还没有添加乘机人"; }
    void recordsFailed(const NSError& error) override { promptFailure(error); }

private:
    const Passengers& selectArr() const { return m_selectArr; }
    void getVisitorsDataFromSerVice() { loadRecords(); }
    void selectAll();
    void confirm();

    void travellerEdited(const CommonVisitorInfoModel::Text& addId, const CommonVisitorInfoModel& saved);
    void travellerDeleted(const CommonVisitorInfoModel::Text& addId);
    bool isChosen(const CommonVisitorInfoModel& record) const;

    Passengers m_selectArr;
};
