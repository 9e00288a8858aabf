#include "rewards/MyTeamViewController.h"

#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITableView.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "rewards/MyTeamAndGoldCore.h"
#include "rewards/MyTeamShareController.h"
#include "rewards/MyTeamTableViewCell.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;

void MyTeamViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle("我的团队");
    addBackButton();
    setNavegationBar();
    requestAllData();
    buildTable();
}

void MyTeamViewController::setNavegationBar()
{
    auto recruit =
        ViewFactory::button(CGRectMake(0, 0, x(65), 44), ViewFactory::textButton("招募成员", UIColor::whiteColor(), 15),
                            weakAction(this, &MyTeamViewController::rightBarBtnClick));
    recruit->setTitleEdgeInsets(UIEdgeInsetsMake(0, 10, 0, -10));
    navigationItem()->setRightBarButtonItem(UIBarButtonItem::initWithCustomView(recruit));
}

void MyTeamViewController::rightBarBtnClick()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(MyTeamShareController::create(), true);
}

void MyTeamViewController::requestAllData()
{
    const auto profile = AccountManager::signedInUser();
    showLoading();
    MyTeamAndGoldCore::getMyteamListWithUserId(
        profile ? profile->userId.value_or("") : "",
        answer<MyTeamAndGoldCore::Team>(weakAction(this, &MyTeamViewController::showMembers)));
}

void MyTeamViewController::showMembers(const std::vector<MyTeamModel>& members)
{
    hideLoading();
    m_dataArr = members;
    m_tableView->reloadData();
}

void MyTeamViewController::buildTable()
{
    const double W = DesignSpace::screenWidth();
    m_tableView = UITableView::create(view()->bounds(), UITableViewStyle::Plain);
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->setTableFooterView(UIView::create(CGRectZero));
    auto header = UIView::create(CGRectMake(0, 0, W, 50));
    header->addSubview(ViewFactory::label(CGRectMake(20, 0, 200, 50), ViewFactory::bodyLabel(Palette::themeBlue(), 14),
                                          "我的团队成员"));
    auto line = UIView::create(CGRectMake(10, 50, 355, 1));
    line->setBackgroundColor(Palette::separatorGrey());
    header->addSubview(line);
    m_tableView->setTableHeaderView(header);
    m_tableView->registerClassForCellReuseIdentifier(
        [](const std::string& id) { return std::make_shared<MyTeamTableViewCell>(UITableViewCellStyle::Value1, id); },
        kCellIdentifier);
    m_tableView->setDataSource(weakSelf(this));
    m_tableView->setDelegate(weakSelf(this));
    view()->addSubview(m_tableView);
}

long MyTeamViewController::numberOfRowsInSection(UITableView*, long)
{
    return static_cast<long>(m_dataArr.size());
}

// A member without a name or a card number shows it empty.
std::shared_ptr<UITableViewCell> MyTeamViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                             const NSIndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<MyTeamTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath));
    const auto& member = m_dataArr[static_cast<size_t>(indexPath.row())];
    cell->titleLab()->setText(member.name.value_or(""));
    cell->detailLab()->setText("导游证号码:" + member.docNo.value_or(""));
    return cell;
}

CGFloat MyTeamViewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return x(40);
}
