/*
 * Shows the signed-in user's profile as a table and runs the edits started by tapping its rows. A
 * loaded record goes through profileArrived, for a guide also through a certificate query, and
 * then showRows builds the rows that the table methods read. Avatar, gender and birthday are sent
 * to the server from here, while nickname, telephone, e-mail and certificate come back from pushed
 * screens through delegate calls. Changes to the record are made after stillSignedIn confirms the
 * account, and uploadLocalUserInfo then redraws, archives and reports it.
 */
#include "usercenter/PersonalUserInfoViewController.h"

#include "UIApplication.h"
#include "UIImage.h"
#include "UIImagePickerController.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITableView.h"
#include "UIWindow.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "common/NXText.h"
#include "net/UploadFileCore.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"
#include "ui/PersonInfoShadeView.h"
#include "usercenter/BindUserInfoViewController.h"
#include "usercenter/PersonUserNameViewController.h"
#include "usercenter/PersonalHeaderInfoCell.h"
#include "usercenter/PersonalInfoCommonCell.h"
#include "usercenter/UserInfoCore.h"
#include "usercenter/UsercertificateViewController.h"

using DesignSpace::y;

namespace {

constexpr const char* kProfileLoadFailedText = "网络异常";

// A white row background outlined in the separator grey on the left, right and bottom (and on the
// top for a section's first row).
std::shared_ptr<UIView> outlinedRowBackground(CGSize size, bool firstInSection)
{
    auto background = UIView::create(CGRectMake(0, 0, size.width, size.height));
    background->setBackgroundColor(UIColor::whiteColor());
    auto edge = [&](CGRect frame) {
        auto line = UIView::create(frame);
        line->setBackgroundColor(Palette::separatorGrey());
        line->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
        background->addSubview(line);
    };
    edge(CGRectMake(0, 0, 1, size.height));
    edge(CGRectMake(size.width - 1, 0, 1, size.height));
    edge(CGRectMake(0, size.height - 1, size.width, 1));
    // The bottom line of one row already serves as the top of the next, so a top line on later
    // rows would double the border.
    if (firstInSection)
        edge(CGRectMake(0, 0, size.width, 1));
    return background;
}

} // namespace

std::shared_ptr<PersonalUserInfoViewController> PersonalUserInfoViewController::create()
{
    auto screen = std::make_shared<PersonalUserInfoViewController>();
    screen->setHidesBottomBarWhenPushed(true);
    return screen;
}

NavigationBarStyle PersonalUserInfoViewController::navigationBarStyle() const
{
    return NavigationBarStyle::opaque(Palette::loginBlue());
}

void PersonalUserInfoViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle("个人资料");
    view()->setBackgroundColor(Palette::separatorGrey());
    m_personalTableView = UITableView::create(
        CGRectMake(0, 0, DesignSpace::screenWidth(), view()->bounds().size.height - Metrics::kTopBarsHeight),
        UITableViewStyle::Grouped);
    // The lines between rows come from outlinedRowBackground instead.
    m_personalTableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_personalTableView->setBackgroundColor(UIColor::clearColor());
    m_personalTableView->registerClass<PersonalInfoCommonCell>(PersonalInfoCommonCell::kReuseIdentifier);
    m_personalTableView->registerClass<PersonalHeaderInfoCell>(PersonalHeaderInfoCell::kReuseIdentifier);
    m_personalTableView->setDataSource(weakSelf(this));
    m_personalTableView->setDelegate(weakSelf(this));
    view()->addSubview(m_personalTableView);
    // Comes last because the answer ends in reloadData on m_personalTableView. Until then m_rows
    // is empty and the table has no sections.
    reloadProfile();
}

void PersonalUserInfoViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Runs on every appearance, so also when a pushed screen closes and this one returns.
    addBackButton();
}

void PersonalUserInfoViewController::reloadProfile()
{
    const auto user = AccountManager::signedInUser();
    // A missing account or id gets the same message as a failed request, and nothing is sent.
    if (!user || !user->userId)
        return promptMessage(kProfileLoadFailedText);
    UserInfoCore::requestUserInfoWithUserId(*user->userId, user->userRole(),
                                            weakAction(this, &PersonalUserInfoViewController::profileAnswered));
}

void PersonalUserInfoViewController::profileAnswered(const Expected<TouristModel>& model)
{
    if (model)
        profileArrived(*model);
    else
        promptMessage(kProfileLoadFailedText);
}

void PersonalUserInfoViewController::profileArrived(const TouristModel& model)
{
    // A profile of a user who has signed out meanwhile is not shown.
    if (!AccountManager::loginStatus() || AccountManager::readUID() != model.userId)
        return;
    m_touristModel = model;
    // The certificate and the saved nickname belong to the profile being replaced. Keeping the
    // nickname would hide the value of the fresh record, since rowsFor prefers it.
    m_cerModel.reset();
    m_savedNickname.reset();
    // Other roles have no certificate query, so they count as answered and their rows show at
    // once.
    m_certificateAnswered = model.userRole() != UserRole::TourGuide;
    if (m_certificateAnswered)
        return showRows();
    // A guide's table is emptied while the certificate query runs. The rows and the reload go
    // together, as the table methods index m_rows.
    m_rows.clear();
    m_personalTableView->reloadData();
    // The id is bound to the callback so that certificateAnswered can tell whom the answer belongs
    // to.
    const std::string userId = model.userId.value_or("");
    UserInfoCore::queryCredentianlsNoWithUserId(
        userId, weakAction(this, &PersonalUserInfoViewController::certificateAnswered, userId));
}

// Without an answer the rows still show, the identity card as not bound.
void PersonalUserInfoViewController::certificateAnswered(const std::string& userId,
                                                         const Expected<std::vector<CertificateModel>>& records)
{
    // Drops an answer that arrives after the record was replaced by another user's.
    if (!m_touristModel || m_touristModel->userId != userId)
        return;
    // The first record is the one used. A failure or an empty list gives a blank CertificateModel
    // rather than nothing, because didSelectRowAtIndexPath opens the identity card form only when
    // m_cerModel is set.
    m_cerModel = !records || records->empty() ? CertificateModel{} : records->front();
    m_certificateAnswered = true;
    showRows();
}

void PersonalUserInfoViewController::showRows()
{
    // While a guide's certificate is awaited this does nothing, so an edit finishing in that time
    // cannot bring up rows with a wrong "unbound" card.
    if (!m_touristModel || !m_certificateAnswered)
        return;
    m_rows = PersonalInfoRows::rowsFor(*m_touristModel, m_cerModel, m_savedNickname);
    m_personalTableView->reloadData();
}

// Asked again after each wait, since the account may have changed meanwhile. A true result also
// guarantees that m_touristModel is set, which the callers rely on when they dereference it.
bool PersonalUserInfoViewController::stillSignedIn() const
{
    if (!AccountManager::loginStatus() || !m_touristModel)
        return false;
    return AccountManager::readUID() == m_touristModel->userId;
}

// Sends nothing to the server: it redraws the rows, archives the record locally and passes it to
// the delegate. m_touristModel must be set, so callers check stillSignedIn first.
void PersonalUserInfoViewController::uploadLocalUserInfo()
{
    showRows();
    AccountManager::archiverUserModel(*m_touristModel);
    if (auto delegate = m_delegate.lock())
        delegate->personalUserInfoViewController(this, *m_touristModel);
}

std::string PersonalUserInfoViewController::rowValue(long section, long row) const
{
    // The negative checks come before the casts, as a negative long would turn into a huge size_t.
    // The section is checked before it is used to index m_rows.
    if (section < 0 || static_cast<size_t>(section) >= m_rows.size() || row < 0 ||
        static_cast<size_t>(row) >= m_rows[static_cast<size_t>(section)].size())
        return "";
    return m_rows[static_cast<size_t>(section)][static_cast<size_t>(row)].value;
}

// --- Table

long PersonalUserInfoViewController::numberOfSectionsInTableView(UITableView*)
{
    return static_cast<long>(m_rows.size());
}

long PersonalUserInfoViewController::numberOfRowsInSection(UITableView*, long section)
{
    // The index is not checked here: it relies on the section count from the same m_rows, so a
    // change to m_rows must be followed by reloadData.
    return static_cast<long>(m_rows[static_cast<size_t>(section)].size());
}

std::shared_ptr<UITableViewCell> PersonalUserInfoViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                                       const NSIndexPath& indexPath)
{
    const auto& row = m_rows[static_cast<size_t>(indexPath.section())][static_cast<size_t>(indexPath.row())];
    // The avatar row has its own cell class; heightForRowAtIndexPath makes the same test and must
    // change with it. The casts rely on the classes registered in viewDidLoad.
    if (indexPath.section() == 0 && indexPath.row() == 0) {
        auto cell = std::static_pointer_cast<PersonalHeaderInfoCell>(
            tableView->dequeueReusableCellWithIdentifier(PersonalHeaderInfoCell::kReuseIdentifier, indexPath));
        cell->letfLabel()->setText(row.title);
        cell->setAvatar(row.value);
        return cell;
    }
    auto cell = std::static_pointer_cast<PersonalInfoCommonCell>(
        tableView->dequeueReusableCellWithIdentifier(PersonalInfoCommonCell::kReuseIdentifier, indexPath));
    cell->letfLabel()->setText(row.title);
    cell->rightLabel()->setText(row.value);
    // Set for each row, shown or hidden, because a reused cell keeps the state of its former row.
    cell->setIsHiddenCrow(!row.arrow);
    return cell;
}

CGFloat PersonalUserInfoViewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    return indexPath.section() == 0 && indexPath.row() == 0 ? y(75) : y(40);
}

CGFloat PersonalUserInfoViewController::heightForHeaderInSection(UITableView*, long section)
{
    // In a grouped table a height of 0 stands for the default height in UIKit, so a tiny positive
    // value is what removes the gap.
    return section == 0 ? 0.01 : y(10);
}

CGFloat PersonalUserInfoViewController::heightForFooterInSection(UITableView*, long)
{
    return 0.01;
}

void PersonalUserInfoViewController::willDisplayCell(UITableView*, const std::shared_ptr<UITableViewCell>& cell,
                                                     const NSIndexPath& indexPath)
{
    // Made anew at each display, since a reused cell may move between a first row, which has a top
    // line, and a later one.
    cell->setBackgroundView(outlinedRowBackground(cell->bounds().size, indexPath.row() == 0));
    cell->setClipsToBounds(true);
}

void PersonalUserInfoViewController::didSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    if (!m_touristModel)
        return;
    const long section = indexPath.section();
    const long row = indexPath.row();
    const std::optional<UserRole> role = m_touristModel->userRole();
    auto navigation = navigationController();
    // The indexes below follow the order in PersonalInfoRows::rowsFor; a row inserted there before
    // another shifts the actions here.
    if (section == 0 && row == 0)
        return chooseAvatar();
    if (section == 0 && row == 1) {
        auto editor = PersonUserNameViewController::create(rowValue(0, 1));
        editor->setDelegate(weakSelf(this));
        if (navigation)
            navigation->pushViewController(editor, true);
        return;
    }
    if (section == 0 && row == 2)
        return chooseGender();
    if (section == 1 && row == 0)
        return chooseBirthday();
    // Telephone (section 1) and e-mail (section 2) share one screen, and the section tells which
    // is meant. The bound text is what the row shows, hence kUnboundText when the field is blank.
    if ((section == 1 && row == 1) || (section == 2 && row == 0)) {
        const bool phone = section == 1;
        auto binding = BindUserInfoViewController::create(
            {.isPhone = phone, .bound = rowValue(section, row), .returnTo = weakSelf(this)});
        binding->setDelegate(weakSelf(this));
        if (navigation)
            navigation->pushViewController(binding, true);
        return;
    }
    // The role matters because the same position holds a company's credit code or a guide's card
    // number, and neither opens this form.
    if (section == 1 && row == 2 && role == UserRole::PersonalTraveller) {
        auto certificate =
            UsercertificateViewController::create({.subject = "证件号",
                                                   .bound = rowValue(1, 2),
                                                   .cardType = m_touristModel->credentialType.value_or(""),
                                                   .realName = m_touristModel->realname.value_or(""),
                                                   .userPhone = m_touristModel->telephone.value_or(""),
                                                   .canChooseType = true});
        certificate->setDelegate(weakSelf(this));
        if (navigation)
            navigation->pushViewController(certificate, true);
        return;
    }
    // Row 3 exists just for a guide. Its values come from m_cerModel, since the guide's identity
    // card is kept apart from the user record.
    if (section == 1 && row == 3 && role == UserRole::TourGuide && m_cerModel) {
        auto certificate = UsercertificateViewController::create(
            {.subject = "证件号",
             .bound = NXText::isBlankString(m_cerModel->credentialsno) ? "" : *m_cerModel->credentialsno,
             .cardType = m_cerModel->credentialstype.value_or(""),
             .realName = m_cerModel->name.value_or(""),
             .userPhone = "",
             .canChooseType = false});
        certificate->setDelegate(weakSelf(this));
        if (navigation)
            navigation->pushViewController(certificate, true);
    }
}

// --- Avatar

void PersonalUserInfoViewController::chooseAvatar()
{
    PersonInfoShadeView::showShadeViewWithTitleArray(
        {"拍照", "本地相册"}, weakAction(this, &PersonalUserInfoViewController::avatarSourceChosen));
}

void PersonalUserInfoViewController::avatarSourceChosen(long index)
{
    // Index 0 is the first title passed in chooseAvatar, "拍照"; any other index opens the photo
    // library.
    presentPicker(index == 0);
}

void PersonalUserInfoViewController::presentPicker(bool camera)
{
    const auto source =
        camera ? UIImagePickerControllerSourceType::Camera : UIImagePickerControllerSourceType::PhotoLibrary;
    // On a device without the chosen source, such as one with no camera, nothing is presented.
    if (!UIImagePickerController::isSourceTypeAvailable(source))
        return;
    auto picker = UIImagePickerController::create();
    picker->setSourceType(source);
    picker->setAllowsEditing(true);
    picker->setDelegate(weakSelf(this));
    presentViewController(picker, true);
}

void PersonalUserInfoViewController::didFinishPickingMediaWithInfo(UIImagePickerController* picker,
                                                                   const UIImagePickerMediaInfo& info)
{
    // Editing is allowed in the picker, so the edited picture is preferred and the original is the
    // fallback. Without either, nothing is uploaded but the picker still closes.
    auto image = info.editedImage ? info.editedImage : info.originalImage;
    if (image) {
        UploadFileCore::create()->uploadFile(UIImageJPEGRepresentation(image, 0.6),
                                             weakAction(this, &PersonalUserInfoViewController::avatarUploaded));
    }
    if (picker)
        picker->dismissViewControllerAnimated(true);
}

// A refused or failed transfer brings no stored path: nothing is sent as the avatar.
void PersonalUserInfoViewController::avatarUploaded(const Expected<std::string>& stored)
{
    if (!stored)
        return promptFailure(stored.error());
    saveAvatar(*stored);
}

// Second step of an avatar change: the file is already stored, and now its path is sent as the
// user's avatar. The account is checked again because the transfer may have outlasted the sign-in.
void PersonalUserInfoViewController::saveAvatar(const std::string& path)
{
    if (!stillSignedIn())
        return;
    UserInfoCore::uploadDetailWithUserId(
        m_touristModel->userId.value_or(""), m_touristModel->userRole(), path, UserInfoCore::kAvatar,
        answer<Done>(weakAction(this, &PersonalUserInfoViewController::avatarSaved, path)));
}

void PersonalUserInfoViewController::avatarSaved(const std::string& path)
{
    if (!stillSignedIn())
        return;
    // The path enters the record only at this point, so a transfer without a saved detail leaves
    // the old avatar in place.
    m_touristModel->headimage = path;
    uploadLocalUserInfo();
}

// --- Nickname, gender, birthday

void PersonalUserInfoViewController::personUserNameViewController(PersonUserNameViewController*,
                                                                  const std::string& name)
{
    if (!stillSignedIn())
        return;
    m_touristModel->nickname = name;
    // The editor has already saved the name on the server, so just the local state changes. The
    // separate copy makes rowsFor show the new name for a company too, whose row would otherwise
    // show its corporate name.
    m_savedNickname = name;
    uploadLocalUserInfo();
}

void PersonalUserInfoViewController::chooseGender()
{
    PersonInfoShadeView::showShadeViewWithTitleArray({"男", "女"},
                                                     weakAction(this, &PersonalUserInfoViewController::genderChosen));
}

void PersonalUserInfoViewController::genderChosen(long index)
{
    if (!stillSignedIn())
        return;
    // The codes match genderText: index 0 sends "1", which shows as "男", and index 1 sends "2",
    // which shows as "女".
    const std::string code = index == 0 ? "1" : "2";
    // The record changes only once the server kept the choice.
    UserInfoCore::uploadDetailWithUserId(
        m_touristModel->userId.value_or(""), m_touristModel->userRole(), code, UserInfoCore::kGender,
        answer<Done>(weakAction(this, &PersonalUserInfoViewController::genderSaved, code)));
}

void PersonalUserInfoViewController::genderSaved(const std::string& code)
{
    if (!stillSignedIn())
        return;
    m_touristModel->gender = code;
    uploadLocalUserInfo();
}

void PersonalUserInfoViewController::chooseBirthday()
{
    auto window = UIApplication::sharedApplication().keyWindow();
    if (!window)
        return;
    // Sized to the whole screen and added to the key window, so it also lies over the navigation
    // bar. It starts from the date the row shows, which is empty for a blank birthday.
    auto picker = BirthPickerView::create(UIScreen::mainScreen().bounds());
    picker->setDelegate(weakSelf(this));
    picker->setCurrentDate(rowValue(1, 0));
    window->addSubview(picker);
}

// The date is sent as the picker gave it; birthdaySaved turns it into the milliseconds that the
// record holds.
void PersonalUserInfoViewController::passSelectedBirthResult(const std::string& birth)
{
    if (!stillSignedIn())
        return;
    UserInfoCore::updateBirthdayWithUserId(
        m_touristModel->userId.value_or(""), birth, m_touristModel->userRole(),
        answer<Done>(weakAction(this, &PersonalUserInfoViewController::birthdaySaved, birth)));
}

void PersonalUserInfoViewController::birthdaySaved(const std::string& birth)
{
    if (!stillSignedIn())
        return;
    // A date that cannot be parsed leaves the former birthday in the record, and the rows are
    // still redrawn.
    if (auto millis = PersonalInfoRows::birthdayMillis(birth))
        m_touristModel->birthday = *millis;
    uploadLocalUserInfo();
}

// --- Telephone, e-mail, certificate

void PersonalUserInfoViewController::bindUserInfoViewController(BindUserInfoViewController*,
                                                                const std::string& emailOrPhone, bool isPhone)
{
    // No request is made here: the result of the binding screen goes into the telephone or the
    // e-mail field, as isPhone says.
    if (!stillSignedIn())
        return;
    (isPhone ? m_touristModel->telephone : m_touristModel->email) = emailOrPhone;
    uploadLocalUserInfo();
}

void PersonalUserInfoViewController::updateUserCardInfoWithCardNo(const std::string& cardNo,
                                                                  const std::string& userCardRelName,
                                                                  const std::string& carType)
{
    if (!stillSignedIn())
        return;
    // A guide's card lives in m_cerModel, outside the TouristModel, so redrawing is enough: the
    // record that would be archived and reported has not changed.
    if (m_touristModel->userRole() == UserRole::TourGuide) {
        m_cerModel = CertificateModel{userCardRelName, carType, cardNo};
        return showRows();
    }
    // These three fields also prefill the certificate form when a traveller next taps the row, so
    // they are updated together.
    m_touristModel->credentialsNo = cardNo;
    m_touristModel->realname = userCardRelName;
    m_touristModel->credentialType = carType;
    uploadLocalUserInfo();
}
