#pragma once

#include "NSNotificationCenter.h"
#include "UIImagePickerControllerDelegate.h"
#include "common/TouristModel.h"
#include "net/Expected.h"
#include "ui/BaseViewController.h"
#include "usercenter/PersonalUserInfoViewControllerDelegate.h"
#include "usercenter/UserCenterTableView.h"
#include "usercenter/UserCenterTableViewHeader.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIImage;
class UIImageView;
class UIScrollView;

// The User centre (tab 4): a background picture that stretches when pulled, the header, and the
// menu whose rows open their screens (through routes for the screens of folders above); every row
// but the settings and the service call needs a signed-in user and otherwise presents the login
// screen. A signed-in user can replace the background by a photo, uploaded to the profile.
class UserCenterViewController : public BaseViewController,
                                 public UserCenterTableViewDelegate,
                                 public UserCenterTableViewHeaderDelegate,
                                 public PersonalUserInfoViewControllerDelegate,
                                 public UIImagePickerControllerDelegate {
public:
    static std::shared_ptr<UserCenterViewController> create() { return std::make_shared<UserCenterViewController>(); }
    ~UserCenterViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override { return NavigationBarStyle::hidden(); }

    // UserCenterTableViewDelegate
    void cellDidClickWithIndexPath(UserCenterTableView* table, const NSIndexPath& indexPath) override;
    void DetialCellDidClickWith(UserCenterTableView* table, const std::string& title,
                                const std::string& figure) override;
    void TravelandsecurityOrderCellDidClickWithIsTravel(UserCenterTableView* table, bool isTravel) override;
    // UserCenterTableViewHeaderDelegate
    void loginButtonDidClick(UserCenterTableViewHeader* header, UIButton* button) override;
    void userHeaderViewTapEvent(UserCenterTableViewHeader* header, UIView* view) override;
    // UIImagePickerControllerDelegate
    void didFinishPickingMediaWithInfo(UIImagePickerController* picker, const UIImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(UIImagePickerController* picker) override;
    // PersonalUserInfoViewControllerDelegate
    void personalUserInfoViewController(PersonalUserInfoViewController* screen, const TouristModel& model) override;

    // What a menu row opens: a new screen, made for this User centre; an empty entry opens none.
    using MenuScreen = std::function<std::shared_ptr<UIViewController>(UserCenterViewController& centre)>;
    // The menu's screens by section and row, for a tour guide or anyone else.
    static std::vector<std::vector<MenuScreen>> viewClassArray(bool tourGuide);

    // For tests
    bool isLogin() const { return m_isLogin; }

private:
    void setIsLogin(bool isLogin);
    void showLoginViewController();
    void openCamareOrPhotoWithIndex(long index);
    const std::shared_ptr<UserCenterTableViewHeader>& headerView() const { return m_headerView; }

    void loadMainTableView();
    void contentOffsetChanged(UIScrollView& table);
    void showBackground(const std::optional<TouristModel>& profile);
    void showStoredSignIn();
    void refreshProfile(const TouristModel& stored);
    void push(const std::shared_ptr<UIViewController>& screen);
    void backgroundUploaded(const Expected<std::string>& stored);
    void backgroundChangeFailed(const NSError& error);
    void profileRefreshed(const std::string& userId, const Expected<TouristModel>& model);
    void backgroundSaved(const std::string& result, const std::string& userId, const Expected<Done>& reply);

    bool m_isLogin = false;
    std::optional<TouristModel> m_touristModel;
    std::vector<std::vector<MenuScreen>> m_viewClassArray;
    std::shared_ptr<UserCenterTableView> m_centerTableView;
    std::shared_ptr<UserCenterTableViewHeader> m_headerView;
    std::shared_ptr<UIImageView> m_topImageView;
    std::shared_ptr<UIImageView> m_buttomImageView;
    std::shared_ptr<UIImage> m_bgimg;
    uint64_t m_offsetObservation = 0;
    std::vector<NotificationObservation> m_signInObservations;
};
