/*
 * Keeps the User centre in step with the stored sign-in and turns taps into screens. The signed-in
 * flag, the profile held here and the menu of screens change together, on load, on a refreshed
 * profile and in showStoredSignIn; setIsLogin passes the flag on to the header and the table. Row
 * taps go through the login gate and then the menu. A new background goes from the picker to the
 * file upload, then to the profile and at last to the top picture. Both pictures lie behind the
 * table and follow its scrolling.
 */
#include "usercenter/UserCenterViewController.h"

#include "NSNotificationCenter.h"
#include "UIImage.h"
#include "UIImagePickerController.h"
#include "UIImageView.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UITabBar.h"
#include "UITabBarController.h"
#include "WeakSelf.h"
#include "WebImage.h"
#include "accounts/BlindAccountViewController.h"
#include "catalogue/CatalogueScreenRoutes.h"
#include "catalogue/TabRootBars.h"
#include "common/AccountManager.h"
#include "net/AFNetworkCore.h"
#include "net/NXServerPaths.h"
#include "net/UploadFileCore.h"
#include "orders/MyOrderViewController.h"
#include "rewards/IntegralViewController.h"
#include "rewards/MyBalanceViewController.h"
#include "rewards/MyGoldViewController.h"
#include "rewards/MyTeamViewController.h"
#include "rewards/MyWalletViewController.h"
#include "ui/DesignSpace.h"
#include "ui/PersonInfoShadeView.h"
#include "usercenter/CommonInfoViewController.h"
#include "usercenter/PersonalUserInfoViewController.h"
#include "usercenter/SettingViewController.h"
#include "usercenter/UserCenterScreenRoutes.h"
#include "usercenter/UserCenterSignedIn.h"
#include "usercenter/UserInfoCore.h"

using DesignSpace::y;

namespace {

constexpr const char* kBackgroundFailedText = "跟换背景图失败";

bool storedTourGuide()
{
    const auto profile = AccountManager::signedInUser();
    return profile && profile->userRole() == UserRole::TourGuide;
}

} // namespace

UserCenterViewController::~UserCenterViewController()
{
    if (m_centerTableView && m_offsetObservation)
        m_centerTableView->removeObserver(m_offsetObservation);
}

// Each inner list stands for a section and each entry for a row, so the places must match the
// table's: a tour guide's row 5 of section 1 opens the team. A null entry keeps the place of a row
// that has no screen.
std::vector<std::vector<UserCenterViewController::MenuScreen>> UserCenterViewController::viewClassArray(bool tourGuide)
{
    const MenuScreen profile = [](UserCenterViewController& centre) {
        auto screen = PersonalUserInfoViewController::create();
        screen->setDelegate(weakSelf(&centre));
        return screen;
    };
    const MenuScreen favorites = [](UserCenterViewController&) { return ScreenRoutes::favorites.open(); };
    const MenuScreen commonInfo = [](UserCenterViewController&) { return CommonInfoViewController::create(); };
    // The orders row opens into its shortcuts instead of a screen; the service row places a call.
    std::vector<MenuScreen> menu = {profile, nullptr, favorites, commonInfo};
    if (tourGuide) {
        // The service row needs a place here because the team comes after it. Without a team it is
        // left out, and row 4 would end at the range check in cellDidClickWithIndexPath.
        menu.push_back(nullptr);
        menu.push_back([](UserCenterViewController&) { return MyTeamViewController::create(); });
    }
    return {{[](UserCenterViewController&) { return MyWalletViewController::create(); }},
            menu,
            {[](UserCenterViewController&) { return BlindAccountViewController::create(); }},
            {[](UserCenterViewController&) { return SettingViewController::create(); }}};
}

void UserCenterViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_viewClassArray = viewClassArray(false);
    const double W = DesignSpace::screenWidth();
    const double viewHeight = view()->bounds().size.height;
    m_topImageView = UIImageView::create(CGRectMake(0, 0, W, y(178)));
    m_topImageView->setContentMode(UIViewContentMode::ScaleAspectFill);
    m_topImageView->setImage(UIImage::imageNamed("usercenter_headerImg"));
    view()->addSubview(m_topImageView);
    m_buttomImageView = UIImageView::create(CGRectMake(0, y(178), W, viewHeight - UITabBar::kHeight - y(178)));
    m_buttomImageView->setImage(UIImage::imageNamed("userCenter_buttomImg"));
    view()->addSubview(m_buttomImageView);

    const auto profile = AccountManager::signedInUser();
    // showStoredSignIn goes by the login flag alone, so a flag left without a profile is cleared
    // here.
    if (!profile)
        AccountManager::saveLoginStatus(false);
    // The header and the table have to exist before setIsLogin, which calls both.
    loadMainTableView();
    if (profile && AccountManager::loginStatus()) {
        m_touristModel = profile;
        if (profile->userRole() == UserRole::TourGuide)
            m_viewClassArray = viewClassArray(true);
        showBackground(profile);
        setIsLogin(true);
    } else {
        setIsLogin(false);
    }
    if (profile)
        refreshProfile(*profile);
    // Both notifications lead to the same method, which reads the stored state and doesn't go by
    // the name that arrived. They are registered last, when the views it changes exist.
    auto& center = NSNotificationCenter::defaultCenter();
    for (const char* name : {kLoginSuccessNotification, kLoginFailureNotification})
        m_signInObservations.emplace_back(
            center.addObserverForName(name, nullptr, weakAction(this, &UserCenterViewController::showStoredSignIn)));
}

// Reloads the signed-in user's profile from the server and archives it. A reply that arrives after
// that user signed out, or for another user, changes nothing; a failure leaves the stored profile.
void UserCenterViewController::refreshProfile(const TouristModel& stored)
{
    if (!stored.userId)
        return;
    const std::string userId = *stored.userId;
    UserInfoCore::requestUserInfoWithUserId(userId, stored.userRole(),
                                            weakAction(this, &UserCenterViewController::profileRefreshed, userId));
}

void UserCenterViewController::profileRefreshed(const std::string& userId, const Expected<TouristModel>& model)
{
    // The id is checked twice, against the reply's own and against whoever is signed in now. If
    // user 7 was asked for and 9 has signed in since, the reply is dropped; so is one without an
    // id.
    if (!model || model->userId != userId || !UserCenterSignedIn::isStillSignedIn(userId))
        return;
    // Archiving comes first: setIsLogin makes the header read the profile from AccountManager, and
    // it would otherwise show the former nickname and avatar.
    AccountManager::archiverUserModel(*model);
    m_touristModel = *model;
    m_viewClassArray = viewClassArray(model->userRole() == UserRole::TourGuide);
    showBackground(*model);
    setIsLogin(true);
}

void UserCenterViewController::loadMainTableView()
{
    const double W = DesignSpace::screenWidth();
    m_centerTableView =
        UserCenterTableView::initWithFrame(CGRectMake(0, 0, W, view()->bounds().size.height - UITabBar::kHeight));
    m_centerTableView->setTableViewDelegate(weakSelf(this));
    m_offsetObservation = m_centerTableView->addObserverForKeyPath(
        "contentOffset", weakAction(this, &UserCenterViewController::contentOffsetChanged));
    // As high as the top picture, so that picture lies exactly behind the header while the table
    // isn't scrolled.
    m_headerView = UserCenterTableViewHeader::initWithFrame(CGRectMake(0, 0, W, y(178)));
    m_headerView->setHeaderDelegate(weakSelf(this));
    m_centerTableView->setTableHeaderView(m_headerView);
    view()->addSubview(m_centerTableView);
}

void UserCenterViewController::setIsLogin(bool isLogin)
{
    m_isLogin = isLogin;
    // With true the header reads the stored profile again and sends a new request for products,
    // even if the flag hasn't changed.
    m_headerView->setIsLogin(isLogin);
    m_centerTableView->setIsLogin(isLogin);
}

void UserCenterViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    TabRootBars::show(*this, animated);
    m_headerView->setStartAnimation(true);
    showStoredSignIn();
}

// Brings the header, the tiles, the rows and their login gates in line with the stored sign-in:
// as the centre shows again, and the moment a sign-in or a sign-out happens while it is loaded (a
// session the server ended signs the person out with the centre on screen).
void UserCenterViewController::showStoredSignIn()
{
    // m_isLogin still holds what the screen shows; when it agrees with the stored flag nothing is
    // rebuilt or requested. So the notification and viewWillAppear may both call this for the same
    // sign-in.
    const bool stored = AccountManager::loginStatus();
    if (stored && !m_isLogin) {
        m_touristModel = AccountManager::signedInUser();
        m_viewClassArray = viewClassArray(storedTourGuide());
        showBackground(m_touristModel);
        setIsLogin(true);
    } else if (!stored && m_isLogin) {
        m_touristModel.reset();
        m_viewClassArray = viewClassArray(false);
        setIsLogin(false);
        // Signed out, the centre shows from its top: "登录/注册" whole, as at a first visit.
        m_centerTableView->setContentOffset(CGPointMake(0, -m_centerTableView->contentInset().top));
        // A background still loading would otherwise cover the default picture after the sign-out.
        WebImage::cancelCurrentImageLoad(m_topImageView);
        m_topImageView->setImage(UIImage::imageNamed("usercenter_headerImg"));
    }
}

void UserCenterViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // Reads the profile and asks for the products anew at each appearance. Straight after a
    // sign-in this is a second request, and the header's ticket drops the answer to the first.
    if (m_isLogin)
        setIsLogin(true);
}

void UserCenterViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
    m_headerView->setStartAnimation(false);
}

void UserCenterViewController::showBackground(const std::optional<TouristModel>& profile)
{
    const auto placeholder = UIImage::imageNamed("usercenter_headerImg");
    if (!profile || !profile->backgroundPicture || profile->backgroundPicture->empty()) {
        m_topImageView->setImage(placeholder);
        return;
    }
    WebImage::setImageWithURL(m_topImageView, NXServerPaths::getImageFullPathWithoutWeb(*profile->backgroundPicture),
                              placeholder);
}

void UserCenterViewController::showLoginViewController()
{
    UserCenterSignedIn::presentLogin(*this);
}

void UserCenterViewController::push(const std::shared_ptr<UIViewController>& screen)
{
    if (!screen)
        return;
    // Set before the push, because the navigation controller reads it when the screen is pushed.
    screen->setHidesBottomBarWhenPushed(true);
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

void UserCenterViewController::cellDidClickWithIndexPath(UserCenterTableView* table, const NSIndexPath& indexPath)
{
    // Settings come before the login test, so they open signed out as well.
    if (indexPath.section() == 3) {
        push(SettingViewController::create());
        return;
    }
    if (!m_isLogin) {
        showLoginViewController();
        return;
    }
    const auto section = static_cast<size_t>(indexPath.section());
    const auto row = static_cast<size_t>(indexPath.row());
    // The menu can be shorter than the table, as for the service row. A negative index becomes a
    // huge number in the cast and is caught too.
    if (section >= m_viewClassArray.size() || row >= m_viewClassArray[section].size())
        return;
    if (UserCenterTableView::isOrderRow(indexPath)) {
        table->setIsOpen(!table->isOpen());
        return;
    }
    if (const MenuScreen& screen = m_viewClassArray[section][row])
        push(screen(*this));
}

void UserCenterViewController::DetialCellDidClickWith(UserCenterTableView*, const std::string& title,
                                                      const std::string&)
{
    if (!m_isLogin) {
        showLoginViewController();
        return;
    }
    // The tile's title picks the screen, so these texts must match the ones on the tiles; any
    // other title opens MyGoldViewController.
    if (title == "余额")
        push(MyBalanceViewController::create());
    else if (title == "积分")
        push(IntegralViewController::create());
    else
        push(MyGoldViewController::create());
}

void UserCenterViewController::TravelandsecurityOrderCellDidClickWithIsTravel(UserCenterTableView*, bool isTravel)
{
    if (!m_isLogin) {
        showLoginViewController();
        return;
    }
    if (isTravel)
        push(ScreenRoutes::tripOrders.open(PaymentOutcome{}));
    else
        push(MyOrderViewController::create());
}

void UserCenterViewController::personalUserInfoViewController(PersonalUserInfoViewController*,
                                                              const TouristModel& model)
{
    m_touristModel = model;
    // The header reads the stored profile and not the model passed in, so a changed profile must
    // be archived before this call for it to show.
    m_headerView->setIsLogin(true);
}

void UserCenterViewController::loginButtonDidClick(UserCenterTableViewHeader*, UIButton*)
{
    showLoginViewController();
}

void UserCenterViewController::userHeaderViewTapEvent(UserCenterTableViewHeader*, UIView*)
{
    if (!m_isLogin)
        return;
    // The order of the titles fixes the index openCamareOrPhotoWithIndex gets: 0 is the camera, 1
    // the album.
    PersonInfoShadeView::showShadeViewWithTitleArray(
        {"拍照", "本地相册"}, weakAction(this, &UserCenterViewController::openCamareOrPhotoWithIndex));
}

void UserCenterViewController::openCamareOrPhotoWithIndex(long index)
{
    const auto source =
        index == 0 ? UIImagePickerControllerSourceType::Camera : UIImagePickerControllerSourceType::PhotoLibrary;
    if (!UIImagePickerController::isSourceTypeAvailable(source))
        return;
    auto picker = UIImagePickerController::create();
    picker->setDelegate(weakSelf(this));
    // Editing must stay allowed: the picture is later taken from editedImage.
    picker->setAllowsEditing(true);
    picker->setSourceType(source);
    presentViewController(picker, true);
}

void UserCenterViewController::didFinishPickingMediaWithInfo(UIImagePickerController* picker,
                                                             const UIImagePickerMediaInfo& info)
{
    // The loading sign stays through both requests. backgroundChangeFailed, backgroundSaved and
    // the branch without a profile each take it down.
    showLoading();
    m_bgimg = info.editedImage;
    UploadFileCore::create()->uploadFile(UIImageJPEGRepresentation(m_bgimg, 0.6),
                                         weakAction(this, &UserCenterViewController::backgroundUploaded));
    if (picker)
        picker->dismissViewControllerAnimated(true);
}

void UserCenterViewController::imagePickerControllerDidCancel(UIImagePickerController* picker)
{
    if (picker)
        picker->dismissViewControllerAnimated(true);
}

void UserCenterViewController::backgroundChangeFailed(const NSError& error)
{
    hideLoading();
    promptFailure(error);
}

// The stored path goes to the profile as its background picture (parameter type 4).
void UserCenterViewController::backgroundUploaded(const Expected<std::string>& stored)
{
    if (!stored)
        return backgroundChangeFailed(stored.error());
    // The profile is read when the upload ends, since the user may have signed out meanwhile.
    const auto profile = AccountManager::signedInUser();
    if (!profile || !profile->userId) {
        hideLoading();
        return promptMessage(kBackgroundFailedText);
    }
    const std::string& result = *stored;
    const std::string userId = *profile->userId;
    UserInfoCore::uploadDetailWithUserId(userId, profile->userRole(), result, UserInfoCore::kBackground,
                                         weakAction(this, &UserCenterViewController::backgroundSaved, result, userId));
}

void UserCenterViewController::backgroundSaved(const std::string& result, const std::string& userId,
                                               const Expected<Done>& reply)
{
    if (!reply)
        return backgroundChangeFailed(reply.error());
    hideLoading();
    // The picture was saved for a user who has since left, so what the screen shows now stays as
    // it is.
    if (!UserCenterSignedIn::isStillSignedIn(userId))
        return;
    promptMessage("上传成功");
    if (m_touristModel)
        m_touristModel->backgroundPicture = result;
    // A load of the former background that ended later would cover the new one.
    WebImage::cancelCurrentImageLoad(m_topImageView);
    m_topImageView->setImage(m_bgimg);
}

// Pulled down, the background grows about its centre; pushed up, it moves with the content.
void UserCenterViewController::contentOffsetChanged(UIScrollView& table)
{
    const double offset = table.contentOffset().y;
    const double W = DesignSpace::screenWidth();
    const double viewHeight = view()->bounds().size.height;
    const double headerHeight = y(178);
    if (offset > 0) {
        // With offset 50 and a header of 178 the lower picture starts at 128 and is 50 taller, so
        // its bottom edge stays 178 below the table's and no gap opens.
        m_topImageView->setFrame(CGRectMake(0, -offset, W, headerHeight));
        m_buttomImageView->setFrame(
            CGRectMake(0, CGRectGetMaxY(m_topImageView->frame()), W, viewHeight - UITabBar::kHeight + offset));
        return;
    }
    // Here the offset is zero or negative. At -89 the height is 178 + 89 = 267, the width 1.5 W
    // and the left edge -0.25 W, so the proportions hold and the top stays at 0. At offset 0 the
    // resting frame comes back.
    const double height = headerHeight - offset;
    const double width = height / headerHeight * W;
    m_topImageView->setFrame(CGRectMake((W - width) * 0.5, 0, width, height));
    CGRect bottom = m_buttomImageView->frame();
    bottom.origin.y = height;
    m_buttomImageView->setFrame(bottom);
}
