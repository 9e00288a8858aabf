#pragma once

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "ui/BaseViewController.h"
#include "usercenter/CommonAddressModel.h"
#include "usercenter/CommonAddressTableViewCell.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class NoContentView;
class UITableView;

// "邮寄地址": the signed-in user's mailing addresses to pick the ticket invoice's address from. A tap
// on a row hands its address as one text (province, city, district and street) and closes; the edit
// and plus buttons open the address editor.
class SelectAddressController : public BaseViewController,
                                public UITableViewDataSource,
                                public UITableViewDelegate,
                                public CommonAddressTableViewCellDelegate {
public:
    using SelectAddress = std::function<void(const std::string& address)>;

    static std::shared_ptr<SelectAddressController> create(SelectAddress selectAddress);

    const std::vector<CommonAddressModel>& dataArr() const { return m_dataArr; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    std::shared_ptr<NoContentView> nocontentView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override;

    void getAdressDataFromSerVice();
    void addNewItem();

    // UITableViewDataSource
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView* tableView, long section) override;
    CGFloat heightForFooterInSection(UITableView* tableView, long section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    // CommonAddressTableViewCellDelegate
    void editAddressAtIndexPath(const NSIndexPath& indexPath) override;

    const char* typeName() const override { return "SelectAddressController"; }

private:
    SelectAddress m_selectAddress;
    std::vector<CommonAddressModel> m_dataArr;
    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<NoContentView> m_nocontentView;
};
