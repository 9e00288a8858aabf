/*
 * Declares one controller that answers for two tables, a traveller list and an address list, each
 * with its own page, load call and reply handler. Replies arrive as Expected values, and a
 * separate handler takes the NSError of a failed list. Taps inside rows come back through the cell
 * delegate interfaces with only an index path. The two lists and the current page index are the
 * state that these callbacks share.
 */
#pragma once

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "ui/BaseViewController.h"
#include "ui/ScrollViewWithTitle.h"
#include "usercenter/CommonAddressModel.h"
#include "usercenter/CommonAddressTableViewCell.h"
#include "usercenter/CommonVisitorInfoModel.h"
#include "usercenter/CommonVisitorTableViewCell.h"

#include <memory>
#include <optional>
#include <vector>

// Forward declarations are enough here because the header only holds shared_ptr members and passes
// raw pointers; code that calls into these views needs their full headers.
class UILabel;
class UITableView;

// "常用信息": the signed-in user's frequent travellers ("常用用户") and mailing addresses ("常用地址")
// on two pages. Rows swipe open to a delete button and carry an edit button; the plus button adds to
// the page shown. An empty list ("600") shows the page's empty text.
class CommonInfoViewController : public BaseViewController,
                                 public UITableViewDataSource,
                                 public UITableViewDelegate,
                                 public ScrollViewWithTitleDelegate,
                                 public CommonVisitorTableViewCellDelegate,
                                 public CommonAddressTableViewCellDelegate {
public:
    // Rows keep only a weak_ptr to their delegate, so the controller must be owned by a shared_ptr
    // for their button taps to reach it.
    static std::shared_ptr<CommonInfoViewController> create();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override;

    // ScrollViewWithTitleDelegate
    void didSelectViewAtIndex(long index) override;
    // UITableViewDataSource
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    // An index path carries a row and section but no page, so the same path can exist in both
    // tables.
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView* tableView, long section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    // BaseEditTableViewCellDelegate
    void editTableViewCell(BaseEditTableViewCell* cell, const NSIndexPath& indexPath) override;
    // CommonVisitorTableViewCellDelegate
    void editVisitorInfoAtIndexPath(const NSIndexPath& indexPath) override;
    // CommonAddressTableViewCellDelegate
    void editAddressAtIndexPath(const NSIndexPath& indexPath) override;

    // For tests
    long currentPageIndex() const { return m_currentPageIndex; }
    // Returns a reference to the member, valid only while the controller lives. Test that the
    // optional holds a list before reading it.
    const std::optional<std::vector<CommonVisitorInfoModel>>& commonVisitors() const { return m_commonVisitors; }
    const std::optional<std::vector<CommonAddressModel>>& commonAddress() const { return m_commonAddress; }

private:
    void addNewItem();

    std::shared_ptr<UITableView> makeTable(long tag);
    void loadVisitors();
    void loadAddresses();
    void visitorsAnswered(const Expected<std::vector<CommonVisitorInfoModel>>& visitors);
    void addressesAnswered(const Expected<std::vector<CommonAddressModel>>& addresses);
    void listFailed(const NSError& error);
    void recordDeleted(long page, const std::optional<std::string>& addId);
    void resetCellPosition();
    void showEmptyLabelForPage(long page);
    void openVisitorEditor(std::optional<size_t> index);
    void openAddressEditor(std::optional<size_t> index);
    void visitorSaved(bool edited, const std::optional<std::string>& addId, const CommonVisitorInfoModel& saved);
    void addressSaved(bool edited, const std::optional<std::string>& addId, const CommonAddressModel& saved);

    long m_currentPageIndex = 0;
    // Stays nullopt until a list is stored, which keeps "no list yet" distinct from a stored list
    // with no entries. The address list below works the same way.
    std::optional<std::vector<CommonVisitorInfoModel>> m_commonVisitors;
    std::optional<std::vector<CommonAddressModel>> m_commonAddress;
    std::shared_ptr<ScrollViewWithTitle> m_pages;
    std::shared_ptr<UITableView> m_visitorTableView;
    std::shared_ptr<UITableView> m_addressTableView;
    std::shared_ptr<UILabel> m_visitorLable;
};
