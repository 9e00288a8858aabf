#include "usercenter/SelectAddressController.h"

#include "UIBarButtonItem.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITableView.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"
#include "usercenter/CommonInfoCore.h"
#include "usercenter/EditCommonAddressTableViewController.h"
#include "usercenter/NoContentView.h"

std::shared_ptr<SelectAddressController> SelectAddressController::create(SelectAddress selectAddress)
{
    auto screen = std::make_shared<SelectAddressController>();
    screen->m_selectAddress = std::move(selectAddress);
    return screen;
}

NavigationBarStyle SelectAddressController::navigationBarStyle() const
{
    return NavigationBarStyle::theme();
}

void SelectAddressController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle("邮寄地址");
    m_tableView = UITableView::create(
        CGRectMake(0, 0, DesignSpace::screenWidth(), view()->bounds().size.height - Metrics::kTopBarsHeight));
    m_tableView->setBackgroundColor(Palette::separatorGrey());
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->registerClass<CommonAddressTableViewCell>(CommonAddressTableViewCell::kReuseIdentifier);
    m_tableView->setDataSource(weakSelf(this));
    m_tableView->setDelegate(weakSelf(this));
    view()->addSubview(m_tableView);
    getAdressDataFromSerVice();
}

void SelectAddressController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    addBackButton();
    navigationItem()->setRightBarButtonItem(UIBarButtonItem::initWithBarButtonSystemItem(
        UIBarButtonSystemItem::Add, [weak = weakSelf(this)](UIBarButtonItem*) {
            if (auto self = weak.lock())
                self->addNewItem();
        }));
}

std::shared_ptr<NoContentView> SelectAddressController::nocontentView()
{
    return NoContentView::placeholderIn(m_nocontentView, *view(), "您还没有添加邮寄地址");
}

void SelectAddressController::getAdressDataFromSerVice()
{
    const auto user = AccountManager::unarchiverUserModel();
    showLoading();
    CommonInfoCore::getCommonInfoAddress(
        user ? user->userId.value_or("") : "",
        [weak = weakSelf(this)](const std::vector<CommonAddressModel>& addresses) {
            auto self = weak.lock();
            if (!self)
                return;
            self->hideLoading();
            self->m_dataArr = addresses;
            self->m_tableView->reloadData();
            self->nocontentView()->setHidden(true);
        },
        [weak = weakSelf(this)](const NSError& error) {
            auto self = weak.lock();
            if (!self)
                return;
            self->hideLoading();
            if (CommonInfoCore::isEmptyList(error))
                self->nocontentView()->setHidden(false);
        });
}

void SelectAddressController::addNewItem()
{
    auto editor = EditCommonAddressTableViewController::create(EditCommonAddressTableViewController::kAdd, std::nullopt,
                                                               [weak = weakSelf(this)](const CommonAddressModel&) {
                                                                   if (auto self = weak.lock())
                                                                       self->getAdressDataFromSerVice();
                                                               });
    if (auto navigation = navigationController())
        navigation->pushViewController(editor, true);
}

void SelectAddressController::editAddressAtIndexPath(const NSIndexPath& indexPath)
{
    const auto row = static_cast<size_t>(indexPath.row());
    if (row >= m_dataArr.size())
        return;
    const auto addId = m_dataArr[row].addId;
    auto editor =
        EditCommonAddressTableViewController::create(EditCommonAddressTableViewController::kEdit, m_dataArr[row],
                                                     [weak = weakSelf(this), addId](const CommonAddressModel& saved) {
                                                         auto self = weak.lock();
                                                         if (!self)
                                                             return;
                                                         for (auto& record : self->m_dataArr)
                                                             if (record.addId == addId)
                                                                 record = saved;
                                                         self->m_tableView->reloadData();
                                                     });
    if (auto navigation = navigationController())
        navigation->pushViewController(editor, true);
}

long SelectAddressController::numberOfRowsInSection(UITableView*, long)
{
    return static_cast<long>(m_dataArr.size());
}

std::shared_ptr<UITableViewCell> SelectAddressController::cellForRowAtIndexPath(UITableView* tableView,
                                                                                const NSIndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<CommonAddressTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(CommonAddressTableViewCell::kReuseIdentifier, indexPath));
    cell->setAddressDelegate(weakSelf(this));
    cell->setIndexPath(indexPath);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    cell->setAddress(m_dataArr[static_cast<size_t>(indexPath.row())]);
    cell->setHeight(DesignSpace::y(78));
    return cell;
}

CGFloat SelectAddressController::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return DesignSpace::y(78);
}

CGFloat SelectAddressController::heightForHeaderInSection(UITableView*, long)
{
    return 15;
}

CGFloat SelectAddressController::heightForFooterInSection(UITableView*, long)
{
    return 15;
}

void SelectAddressController::didSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    const auto row = static_cast<size_t>(indexPath.row());
    if (row >= m_dataArr.size())
        return;
    if (m_selectAddress)
        m_selectAddress(m_dataArr[row].joinedAddress());
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
