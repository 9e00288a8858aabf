/*
 * Shows a loaded list of addresses and hands the tapped one to a callback given at creation.
 * Opening the screen builds the table, registers its cell class and then starts the load, for
 * which fetchRecords supplies the signed-in user's id. After an addition the whole list is loaded
 * again, while an edit replaces just the record with the same id.
 */
#include "usercenter/SelectAddressController.h"

#include "UINavigationController.h"
#include "UITableView.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "usercenter/CommonInfoCore.h"
#include "usercenter/EditCommonAddressTableViewController.h"

std::shared_ptr<SelectAddressController> SelectAddressController::create(SelectAddress selectAddress)
{
    auto screen = std::make_shared<SelectAddressController>();
    screen->m_selectAddress = std::move(selectAddress);
    return screen;
}

void SelectAddressController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle("邮寄地址");
    addTableView(view()->bounds().size.height - Metrics::kTopBarsHeight);
    m_tableView->registerClass<CommonAddressTableViewCell>(CommonAddressTableViewCell::kReuseIdentifier);
    getAdressDataFromSerVice();
}

void SelectAddressController::fetchRecords(Records done)
{
    const auto user = AccountManager::signedInUser();
    // With nobody signed in, or an account without an id, the request still goes out, with an
    // empty id.
    CommonInfoCore::getCommonInfoAddress(user ? user->userId.value_or("") : "", std::move(done));
}

void SelectAddressController::addNewItem()
{
    auto editor = EditCommonAddressTableViewController::create(
        EditCommonAddressTableViewController::Mode::Add, std::nullopt,
        weakAction(this, &SelectAddressController::getAdressDataFromSerVice));
    if (auto navigation = navigationController())
        navigation->pushViewController(editor, true);
}

void SelectAddressController::editAddressAtIndexPath(const NSIndexPath& indexPath)
{
    const auto* record = recordAt(indexPath);
    if (!record)
        return;
    // The record's id is bound now, so the saved version is matched by id and not by a row
    // position that may have changed meanwhile.
    auto editor = EditCommonAddressTableViewController::create(
        EditCommonAddressTableViewController::Mode::Edit, *record,
        weakAction(this, &SelectAddressController::replaceRecord, record->addId));
    if (auto navigation = navigationController())
        navigation->pushViewController(editor, true);
}

std::shared_ptr<UITableViewCell> SelectAddressController::cellForRowAtIndexPath(UITableView* tableView,
                                                                                const NSIndexPath& indexPath)
{
    // The cast holds because viewDidLoad registered this cell class under the same identifier.
    auto cell = std::static_pointer_cast<CommonAddressTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(CommonAddressTableViewCell::kReuseIdentifier, indexPath));
    cell->setAddressDelegate(weakSelf(this));
    cell->setIndexPath(indexPath);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    cell->setAddress(m_dataArr[static_cast<size_t>(indexPath.row())]);
    // Must stay equal to heightForRowAtIndexPath, or the cell's layout and its row would differ in
    // height.
    cell->setHeight(DesignSpace::y(78));
    return cell;
}

CGFloat SelectAddressController::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return DesignSpace::y(78);
}

void SelectAddressController::didSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    const auto* record = recordAt(indexPath);
    if (!record)
        return;
    // The callback runs before the screen closes. Without a callback the tap just closes it.
    if (m_selectAddress)
        m_selectAddress(record->joinedAddress());
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
