/*
 * Lists three platforms with a switch each and binds or unbinds them through the server. A flip
 * reaches changeSwichBtnStatus, which turns the switch back and starts bind or untie. Binding
 * first signs in with the platform through the share kit and goes on in authorised; unbinding goes
 * to the server directly. Both end in linkAnswered, which sets the switch, the flag and the stored
 * profile. The row number is carried through every callback, so answers for different rows do not
 * get mixed up.
 */
#include "accounts/BlindAccountViewController.h"

#include "NSIndexPath.h"
#include "SocialShareKit.h"
#include "UILabel.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UISwitch.h"
#include "UITableView.h"
#include "WeakSelf.h"
#include "accounts/BlindAccountTableViewCell.h"
#include "accounts/LoginCore.h"
#include "common/AccountManager.h"
#include "common/NXText.h"
#include "common/TouristModel.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"

namespace {

constexpr const char* kCellIdentifier = "blindAccountCellIdentifier";

struct Platform {
    const char* label;
    const char* kitName;
    SocialPlatform platform;
};
// The position is the row number: profileField, m_bound and the choice of identifier in authorised
// all count on 0, 1 and 2 in this order, so a change here has to be made there too.
const Platform kPlatforms[] = {{"微信", "wxsession", SocialPlatform::WeChat},
                               {"QQ", "qq", SocialPlatform::QQ},
                               {"微博", "sina", SocialPlatform::Weibo}};

// Gives a reference into the profile passed in, so storeIdentifier can assign through it. Any row
// other than 0 and 1 lands on the weibo field.
TouristModel::Text& profileField(TouristModel& profile, long row)
{
    return row == 0 ? profile.wechat : row == 1 ? profile.qq : profile.weibo;
}

// Empty when nobody is signed in or the profile holds no user id.
std::string signedInUserId()
{
    auto profile = AccountManager::signedInUser();
    return profile ? profile->userId.value_or("") : std::string();
}

// Rewrites the archived profile's field for the row.
void storeIdentifier(long row, const std::string& identifier)
{
    auto profile = AccountManager::signedInUser();
    if (!profile)
        return;
    profileField(*profile, row) = identifier;
    AccountManager::archiverUserModel(*profile);
}

} // namespace

std::shared_ptr<BlindAccountViewController> BlindAccountViewController::create()
{
    return std::make_shared<BlindAccountViewController>();
}

void BlindAccountViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle("其他账号绑定");
    const UIColor grey = Palette::lineGrey();
    view()->setBackgroundColor(grey);
    // A field with text in it counts as bound. Without a signed-in user all three flags keep their
    // initial false, so the rows start off.
    if (auto profile = AccountManager::signedInUser()) {
        for (long row = 0; row < 3; ++row)
            m_bound[static_cast<size_t>(row)] = !NXText::isBlankString(profileField(*profile, row));
    }
    m_tableview = UITableView::create(
        CGRectMake(0, 0, DesignSpace::screenWidth(), DesignSpace::screenHeight() - Metrics::kTopBarsHeight),
        UITableViewStyle::Plain);
    m_tableview->setBackgroundColor(grey);
    m_tableview->setDataSource(weakSelf(this));
    m_tableview->setDelegate(weakSelf(this));
    m_tableview->setShowsVerticalScrollIndicator(false);
    m_tableview->setShowsHorizontalScrollIndicator(false);
    m_tableview->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableview->setScrollEnabled(false);
    m_tableview->setEstimatedRowHeight(DesignSpace::x(40));
    m_tableview->registerClass<BlindAccountTableViewCell>(kCellIdentifier);
    view()->addSubview(m_tableview);
}

void BlindAccountViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    addBackButton();
}

NavigationBarStyle BlindAccountViewController::navigationBarStyle() const
{
    return NavigationBarStyle::opaque(Palette::loginBlue());
}

long BlindAccountViewController::numberOfSectionsInTableView(UITableView*)
{
    return 1;
}

long BlindAccountViewController::numberOfRowsInSection(UITableView*, long)
{
    return 3;
}

std::shared_ptr<UITableViewCell> BlindAccountViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                                   const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<BlindAccountTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath));
    if (!cell)
        cell = std::make_shared<BlindAccountTableViewCell>(UITableViewCellStyle::Default, kCellIdentifier);
    const long row = indexPath.row();
    cell->setBackgroundColor(UIColor::whiteColor());
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    cell->delegate = weakSelf(this);
    cell->indexRow = row;
    cell->contentLabel()->setText(kPlatforms[row].label);
    // The state comes from the screen's flag, since a reused cell may still show that of another
    // row. On a new cell this call also connects the switch, so it cannot be left out for rows
    // that are off.
    cell->setSwichBtnState(flag(row));
    return cell;
}

// Returns a reference so that setSwitch can write through it; the row has to be 0 to 2.
bool& BlindAccountViewController::flag(long row)
{
    return m_bound[static_cast<size_t>(row)];
}

// Treats the flip as a request and not yet as a change. If row 1 is flipped on, wantsBinding is
// true, the switch goes back to off and blindQQ starts bind(1); only linkAnswered turns it on for
// good.
void BlindAccountViewController::changeSwichBtnStatus(long indexRow, UISwitch* swichBtn)
{
    if (indexRow < 0 || indexRow > 2 || !swichBtn)
        return;
    // Has to be read before the next line turns the switch back, or the wish would be lost.
    const bool wantsBinding = swichBtn->isOn();
    swichBtn->setOn(!wantsBinding);
    switch (indexRow) {
    case 0:
        return wantsBinding ? blindWeChat(swichBtn) : cancleBlindWechat(swichBtn);
    case 1:
        return wantsBinding ? blindQQ(swichBtn) : cancleBlindQQ(swichBtn);
    default:
        return wantsBinding ? blindsina(swichBtn) : cancleBlindSina(swichBtn);
    }
}

void BlindAccountViewController::blindWeChat(UISwitch*)
{
    bind(0);
}

void BlindAccountViewController::blindQQ(UISwitch*)
{
    bind(1);
}

void BlindAccountViewController::blindsina(UISwitch*)
{
    bind(2);
}

void BlindAccountViewController::cancleBlindWechat(UISwitch*)
{
    untie(0);
}

void BlindAccountViewController::cancleBlindQQ(UISwitch*)
{
    untie(1);
}

void BlindAccountViewController::cancleBlindSina(UISwitch*)
{
    untie(2);
}

// The switch of a row, found anew: the table may have reused its cells while the server answered.
void BlindAccountViewController::setSwitch(long row, bool on)
{
    // The flag is written even when the row has no cell at the moment, so that
    // cellForRowAtIndexPath shows the right state later.
    flag(row) = on;
    if (auto cell = std::dynamic_pointer_cast<BlindAccountTableViewCell>(
            m_tableview->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0))))
        cell->setSwichBtnState(on);
}

// The first half of a binding: the kit runs the platform's sign-in, and the row is tied into the
// callback so that authorised knows which platform answered. If the kit has no such platform,
// nothing more happens and the switch stays off.
void BlindAccountViewController::bind(long row)
{
    auto& kit = SocialShareKit::sharedManager();
    auto platform = kit.getSocialPlatformWithName(kPlatforms[row].kitName);
    if (!platform)
        return;
    kit.loginClickHandler(*platform, weakSelf(this), weakAction(this, &BlindAccountViewController::authorised, row));
}

void BlindAccountViewController::authorised(long row, int responseCode)
{
    // Any other code ends the binding without a message. The switch needs no undoing, as
    // changeSwichBtnStatus has already put it back.
    if (responseCode != 200)
        return;
    auto account = SocialShareKit::sharedManager().getSnsAccount(kPlatforms[row].kitName);
    // Weibo, row 2, is known by its usid and the other two by their openId. A missing account and
    // an empty id both end in the message below, so an empty identifier never reaches linkAnswered
    // as a binding.
    const std::string identifier = !account ? std::string() : row == 2 ? account->usid : account->openId;
    if (identifier.empty()) {
        promptMessage("授权失败，未取得第三方账号信息");
        return;
    }
    LoginCore::blindWechatWithAccount(identifier, signedInUserId(), kPlatforms[row].platform,
                                      weakAction(this, &BlindAccountViewController::linkAnswered, row, identifier));
}

// Unbinding uses the same call as binding, with the fixed text "QXBD" in the identifier's place.
// The empty string tied into the callback is what tells linkAnswered that this was an unbinding.
void BlindAccountViewController::untie(long row)
{
    LoginCore::blindWechatWithAccount("QXBD", signedInUserId(), kPlatforms[row].platform,
                                      weakAction(this, &BlindAccountViewController::linkAnswered, row, std::string()));
}

// The server took the binding (an empty identifier: the unbinding) of the row's account, or refused
// it: then the switch goes back to what it showed before the tap.
void BlindAccountViewController::linkAnswered(long row, const std::string& identifier, const Expected<Done>& reply)
{
    if (!reply) {
        promptFailure(reply.error());
        // identifier.empty() is also the state before the tap: an unbinding started from on, a
        // binding from off.
        setSwitch(row, identifier.empty());
        return;
    }
    promptMessage(identifier.empty() ? "成功解除绑定" : "绑定成功");
    setSwitch(row, !identifier.empty());
    // After an unbinding this stores an empty text, which viewDidLoad reads as not bound the next
    // time the screen loads.
    storeIdentifier(row, identifier);
    m_tableview->reloadData();
}
