#pragma once

#include "UIImagePickerControllerDelegate.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "common/TouristModel.h"
#include "ui/BaseViewController.h"
#include "ui/BirthPickerView.h"
#include "usercenter/BindUserInfoViewControllerDelehate.h"
#include "usercenter/CertificateModel.h"
#include "usercenter/PersonUserNameViewControllerDelegate.h"
#include "usercenter/PersonalInfoRows.h"
#include "usercenter/PersonalUserInfoViewControllerDelegate.h"
#include "usercenter/UsercertificateViewControllerDelagate.h"

#include <memory>
#include <optional>
#include <vector>

class UITableView;

// "个人资料": the signed-in user's profile as a grouped list whose rows depend on the role. It
// reloads the profile from the server when it opens, and saves the avatar, nickname, gender, birth
// date, telephone, e-mail and certificate one at a time; a saved value shows in its row, the profile
// is archived again and the delegate is told. Nothing changes before the server accepted it, and a
// reply that arrives after the user signed out changes nothing.
class PersonalUserInfoViewController : public BaseViewController,
                                       public UITableViewDataSource,
                                       public UITableViewDelegate,
                                       public UIImagePickerControllerDelegate,
                                       public BirthPickerViewDelegate,
                                       public PersonUserNameViewControllerDelegate,
                                       public BindUserInfoViewControllerDelehate,
                                       public UsercertificateViewControllerDelagate {
public:
    static std::shared_ptr<PersonalUserInfoViewController> create();

    void setDelegate(std::weak_ptr<PersonalUserInfoViewControllerDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override;

    // UITableViewDataSource
    long numberOfSectionsInTableView(UITableView* tableView) override;
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView* tableView, long section) override;
    CGFloat heightForFooterInSection(UITableView* tableView, long section) override;
    void willDisplayCell(UITableView* tableView, const std::shared_ptr<UITableViewCell>& cell,
                         const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;

    // UIImagePickerControllerDelegate
    void didFinishPickingMediaWithInfo(UIImagePickerController* picker, const UIImagePickerMediaInfo& info) override;
    // BirthPickerViewDelegate
    void passSelectedBirthResult(const std::string& birth) override;
    // PersonUserNameViewControllerDelegate
    void personUserNameViewController(PersonUserNameViewController* editor, const std::string& name) override;
    // BindUserInfoViewControllerDelehate
    void bindUserInfoViewController(BindUserInfoViewController* screen, const std::string& emailOrPhone,
                                    bool isPhone) override;
    // UsercertificateViewControllerDelagate
    void updateUserCardInfoWithCardNo(const std::string& cardNo, const std::string& userCardRelName,
                                      const std::string& carType) override;

    // For tests
    // What the screen shows (nothing before the profile arrived).
    const std::optional<TouristModel>& touristModel() const { return m_touristModel; }
    const std::vector<std::vector<PersonalInfoRow>>& rows() const { return m_rows; }

private:
    // Asks the server for the signed-in user's profile and rebuilds the rows from the answer.
    void reloadProfile();

    void profileAnswered(const Expected<TouristModel>& model);
    void profileArrived(const TouristModel& model);
    void certificateAnswered(const std::string& userId, const Expected<std::vector<CertificateModel>>& records);
    void avatarUploaded(const Expected<std::string>& stored);
    void avatarSaved(const std::string& path);
    void genderChosen(long index);
    void genderSaved(const std::string& code);
    void birthdaySaved(const std::string& birth);
    void showRows();
    void chooseAvatar();
    void avatarSourceChosen(long index);
    void presentPicker(bool camera);
    void chooseGender();
    void chooseBirthday();
    void saveAvatar(const std::string& path);
    // Archives the changed profile and tells the delegate, when the same user is still signed in.
    void uploadLocalUserInfo();
    bool stillSignedIn() const;
    std::string rowValue(long section, long row) const;

    std::optional<TouristModel> m_touristModel;
    std::optional<CertificateModel> m_cerModel;
    // The nickname saved here since the profile came, which its row shows.
    std::optional<std::string> m_savedNickname;
    bool m_certificateAnswered = false;
    std::vector<std::vector<PersonalInfoRow>> m_rows;
    std::weak_ptr<PersonalUserInfoViewControllerDelegate> m_delegate;
    std::shared_ptr<UITableView> m_personalTableView;
};
