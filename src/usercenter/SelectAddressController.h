#pragma once

#include "usercenter/CommonAddressModel.h"
#include "usercenter/CommonAddressTableViewCell.h"
#include "usercenter/CommonInfoPicker.h"

#include <functional>
#include <memory>
#include <string>

// "邮寄地址": the signed-in user's mailing addresses to pick the ticket invoice's address from. A tap
// on a row hands its address as one text (province, city, district and street) and closes; the edit
// and plus buttons open the address editor.
class SelectAddressController : public CommonInfoPicker<CommonAddressModel>, public CommonAddressTableViewCellDelegate {
public:
    using SelectAddress = std::function<void(const std::string& address)>;

    static std::shared_ptr<SelectAddressController> create(SelectAddress selectAddress);

    void viewDidLoad() override;

    void addNewItem() override;

    // UITableViewDataSource
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    // CommonAddressTableViewCellDelegate
    void editAddressAtIndexPath(const NSIndexPath& indexPath) override;

protected:
    void fetchRecords(Records done) override;
    std::string emptyListTitle() const override { return "您还没有添加邮寄地址"; }

private:
    void getAdressDataFromSerVice() { loadRecords(); }

    SelectAddress m_selectAddress;
};
