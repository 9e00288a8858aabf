/*
 * Shows a fixed settings list, with a sign-out button below it for a signed-in user. A row's
 * position ties its title in m_titles to its detail text and to its action in
 * didSelectRowAtIndexPath, so the three must change together. Clearing the cache is a chain of
 * callbacks: cleanCache waits for the size calculation, askToClear asks, clearNow deletes and
 * cleared reports the result. The loading indicator is shown and hidden once for each of the two
 * waits, and is off while the question is on screen.
 */
#include "usercenter/SettingViewController.h"

#include "NSBundle.h"
#include "UIAlertAction.h"
#include "UIAlertController.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UITableView.h"
#include "WeakSelf.h"
#include "WebImageCache.h"
#include "common/AccountManager.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"
#include "usercenter/AboutUsViewController.h"
#include "usercenter/FeedBackViewController.h"
#include "usercenter/UndisclosedInfoViewController.h"
#include "usercenter/UserCenterSignedIn.h"

namespace {
constexpr const char* kSettingCellId = "cell";
} // namespace

void SettingViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle("设置");
    // The order matters: row 0 gets the version text, and rows 1 to 4 are the cases of
    // didSelectRowAtIndexPath. A title inserted in the middle shifts the actions behind it.
    m_titles = {"当前版本", "清除缓存", "意见反馈", "关于我们", "披露信息"};
    const double W = DesignSpace::screenWidth();
    const double buttonHeight = DesignSpace::y(40);
    // Read once, so that the button's visibility and the table's height agree with each other.
    const bool signedIn = AccountManager::loginStatus();
    const double viewHeight = view()->bounds().size.height;
    ButtonStyle logout = ViewFactory::textButton("退出登录", UIColor::whiteColor(), 15);
    logout.backgroundColor = Palette::themeBlue();
    m_logoutButton =
        ViewFactory::button(CGRectMake(0, viewHeight - Metrics::kTopBarsHeight - buttonHeight, W, buttonHeight), logout,
                            weakAction(this, &SettingViewController::loginOutBtnDidClick));
    m_logoutButton->setHidden(!signedIn);
    view()->addSubview(m_logoutButton);

    // Leaves room for the button only when it is visible. With a screen height of 667, 64 for the
    // bars and a 40 high button, the table gets 563 signed in and 603 signed out.
    const double tableHeight = DesignSpace::screenHeight() - Metrics::kTopBarsHeight - (signedIn ? buttonHeight : 0);
    m_tableView = UITableView::create(CGRectMake(0, 0, W, tableHeight), UITableViewStyle::Plain);
    m_tableView->setBackgroundColor(Palette::separatorGrey());
    m_tableView->setSeparatorInset(UIEdgeInsetsZero);
    // An empty footer keeps a plain table from drawing separator lines for blank rows below the
    // last title.
    m_tableView->setTableFooterView(UIView::create(CGRectZero));
    // Cells are made by a function because the Value1 style, which has the detail label on the
    // right, must be chosen at creation.
    m_tableView->registerClassForCellReuseIdentifier(
        [](const std::string& id) { return UITableViewCell::create(UITableViewCellStyle::Value1, id); },
        kSettingCellId);
    m_tableView->setDataSource(weakSelf(this));
    m_tableView->setDelegate(weakSelf(this));
    view()->addSubview(m_tableView);
}

void SettingViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    addBackButton();
}

long SettingViewController::numberOfRowsInSection(UITableView*, long)
{
    return static_cast<long>(m_titles.size());
}

std::shared_ptr<UITableViewCell> SettingViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                              const NSIndexPath& indexPath)
{
    auto cell = tableView->dequeueReusableCellWithIdentifier(kSettingCellId, indexPath);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    cell->setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
    cell->setSeparatorInset(UIEdgeInsetsZero);
    cell->textLabel()->setText(m_titles[static_cast<size_t>(indexPath.row())]);
    cell->textLabel()->setTextColor(Palette::textMain());
    cell->textLabel()->setFont(ViewFactory::font(14));
    // Other rows set an empty text on purpose, since a reused cell could still show the version. A
    // bundle version of 1.2.0 reads "v 1.2.0".
    if (auto detail = cell->detailTextLabel())
        detail->setText(indexPath.row() == 0
                            ? "v " + NSBundle::mainBundle().objectForInfoDictionaryKey("CFBundleShortVersionString")
                            : "");
    return cell;
}

void SettingViewController::didSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    switch (indexPath.row()) {
    case 1:
        cleanCache();
        break;
    case 2:
        // Feedback needs an account. A signed-out user gets the login screen instead, and has to
        // tap the row again afterwards.
        if (AccountManager::loginStatus())
            push(FeedBackViewController::create());
        else
            UserCenterSignedIn::presentLogin(*this);
        break;
    case 3:
        push(AboutUsViewController::create());
        break;
    case 4:
        push(UndisclosedInfoViewController::create());
        break;
    // Lands here for row 0, as the version row has no action.
    default:
        break;
    }
}

void SettingViewController::cleanCache()
{
    showLoading();
    // The size itself is not used: askToClear takes no arguments, and the end of the calculation
    // just triggers the question.
    WebImageCache::sharedImageCache().calculateSizeWithCompletionBlock(
        weakAction(this, &SettingViewController::askToClear));
}

void SettingViewController::askToClear()
{
    hideLoading();
    auto alert =
        UIAlertController::alertControllerWithTitle("温馨提示", "确定清除缓存？", UIAlertControllerStyle::Alert);
    // Has no handler, so cancelling leaves the cache as it is.
    alert->addAction(UIAlertAction::actionWithTitle("取消", UIAlertActionStyle::Cancel));
    alert->addAction(UIAlertAction::actionWithTitle("清除", UIAlertActionStyle::Default,
                                                    weakAction(this, &SettingViewController::clearNow)));
    presentViewController(alert, true);
}

// Success is told only when every file went; otherwise the person learns that it failed.
void SettingViewController::clearNow()
{
    showLoading();
    WebImageCache::sharedImageCache().clearDiskWithResult(weakAction(this, &SettingViewController::cleared));
}

void SettingViewController::cleared(bool succeeded)
{
    // Ends the wait begun in clearNow for success and failure alike, before the message appears.
    hideLoading();
    promptMessage(succeeded ? "清除成功" : "清除失败");
}

void SettingViewController::loginOutBtnDidClick()
{
    // Signs out at once, without a question, and before the pop, so the screen underneath returns
    // with the account already signed out.
    AccountManager::logout();
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void SettingViewController::push(const std::shared_ptr<UIViewController>& screen)
{
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}
