/*
 * Collects one traveller's details in a four-row form and saves them through CommonInfoCore.
 * m_model is the record behind the rows: typed text enters it when a field ends editing, while the
 * type sheet, date picker and scanner write to it directly. Finishing checks the record, then
 * sends an add or a revision depending on m_viewType. A successful answer completes m_model, shows
 * a toast, hands the record to the caller's block and pops the screen.
 */
#include "usercenter/EditUserInfoTableViewController.h"

#include "Dispatch.h"
#include "TextUtils.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UIScreen.h"
#include "UITableView.h"
#include "UITapGestureRecognizer.h"
#include "UITextField.h"
#include "UITouch.h"
#include "UIWindow.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "common/NXText.h"
#include "common/NXValidators.h"
#include "scan/CameraViewController.h"
#include "scan/CertificateType.h"
#include "ui/BirthPickerView.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"
#include "usercenter/CommonCardTypes.h"
#include "usercenter/CommonInfoCore.h"
#include "usercenter/EditFormLayout.h"
#include "usercenter/FinishEditFooterView.h"

using DesignSpace::x;

namespace {

constexpr const char* kPersonTitles[] = {"姓名", "证件类型", "证件号码", "出生日期"};
constexpr const char* kPersonPlaceholders[] = {"请输入姓名", "", "请输入证件号码", ""};
// Row numbers index both arrays above and the four entries of m_rows, so a new row means extending
// all of them together.
constexpr long kPersonRows = 4;

// The scanner's types by the position of the certificate-type list.
CertificateType personScanType(size_t index)
{
    static const CertificateType types[] = {{"二代身份证", CertificateType::kIDCard, 7},
                                            {"护照", CertificateType::kPassport, 17},
                                            {"港澳通行证", CertificateType::kHongKongMacaoPermit, 9}};
    // The index is a position in CommonCardTypes, so both lists must keep the same order; an index
    // of 3 or more falls back to the first entry.
    return types[index < 3 ? index : 0];
}

std::string personText(const std::optional<std::string>& text)
{
    return NXText::isBlankString(text) ? "" : *text;
}

} // namespace

std::shared_ptr<EditUserInfoTableViewController>
EditUserInfoTableViewController::create(std::optional<CommonVisitorInfoModel> model, EditBackBlock editBackBlock)
{
    auto form = std::make_shared<EditUserInfoTableViewController>();
    form->m_viewType = model ? kEdit : kAdd;
    if (model) {
        form->m_model = *model;
    } else {
        const auto& first = CommonCardTypes::all().front();
        form->m_model.cardtype = first.cardType;
        form->m_model.cardname = first.cardName;
    }
    form->m_editBackBlock = std::move(editBackBlock);
    return form;
}

// Positions count UTF-16 units from 0: four from 6, two from 10 and two from 12, so a number with
// 19900307 there gives 1990-03-07. Fewer than 14 units would cut the day short, so nothing is
// returned.
std::optional<std::string> EditUserInfoTableViewController::birthdayFromIdentityNumber(const std::string& number)
{
    if (TextUtils::utf16Length(number) < 14)
        return std::nullopt;
    return TextUtils::substringWithUTF16Range(number, 6, 4) + "-" + TextUtils::substringWithUTF16Range(number, 10, 2) +
           "-" + TextUtils::substringWithUTF16Range(number, 12, 2);
}

// Checks run in row order and stop at the first failure. The type must be found non-blank before
// numberProblem, because that call dereferences it and judges the number by it.
std::optional<std::string> EditUserInfoTableViewController::firstProblem(const CommonVisitorInfoModel& model)
{
    if (!NXValidators::checkUerRealName(personText(model.name)))
        return "请输入正确的用户姓名";
    if (NXText::isBlankString(model.cardtype))
        return "请选择证件类型";
    if (auto problem = CommonCardTypes::numberProblem(*model.cardtype, personText(model.cardno)))
        return problem;
    if (NXText::isBlankString(model.birthday))
        return "请填写出生日期";
    return std::nullopt;
}

NavigationBarStyle EditUserInfoTableViewController::navigationBarStyle() const
{
    return NavigationBarStyle::theme();
}

void EditUserInfoTableViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    navigationItem()->setRightBarButtonItem(barButtonItemWithImageName(
        "guarantee_addInsurance_scan", weakAction(this, &EditUserInfoTableViewController::sweepItemDidClick)));
    setTitle(m_viewType == kAdd ? "添加用户信息" : "修改用户信息");
    m_scanTypeIndex = 0;
    m_tableView = EditFormLayout::addTable(*view(), weakSelf(this), weakSelf(this), weakSelf(this));
    auto footer = FinishEditFooterView::create();
    footer->finishBtn()->addTarget(weakAction(this, &EditUserInfoTableViewController::finishEdit),
                                   UIControlEventTouchUpInside);
    m_footer = footer;
}

void EditUserInfoTableViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    addBackButton();
    // No sender is given, so edits in the name field arrive too; textDidChange therefore looks up
    // the number row itself.
    m_textObservation = NotificationObservation(NSNotificationCenter::defaultCenter().addObserverForName(
        UITextFieldTextDidChangeNotification, nullptr,
        weakAction(this, &EditUserInfoTableViewController::textDidChange)));
}

void EditUserInfoTableViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // Assigning an empty observation drops the current one, so typing on a screen pushed above
    // this one is not handled here; viewWillAppear makes a new one on return.
    m_textObservation = NotificationObservation();
}

std::shared_ptr<EditInfoTableViewCell> EditUserInfoTableViewController::rowCell(long row) const
{
    // The cells are held weakly: a row that is out of range, not yet built or already released
    // gives null, and callers must check for it.
    return row >= 0 && row < kPersonRows ? m_rows[static_cast<size_t>(row)].lock() : nullptr;
}

bool EditUserInfoTableViewController::showsIdentityCard() const
{
    auto typeRow = rowCell(1);
    return typeRow && typeRow->contentLabel()->text() == CommonCardTypes::all().front().cardName;
}

// An identity number of 18 characters or more gives the birth date at once.
void EditUserInfoTableViewController::textDidChange()
{
    auto numberRow = rowCell(2);
    if (!numberRow || !showsIdentityCard())
        return;
    // Read from the field, because m_model.cardno is not updated until editing ends. With 17
    // characters nothing happens yet; the 18th sets the date, and further edits at that length or
    // more set it again.
    const std::string number = numberRow->contentTextField()->text();
    if (TextUtils::utf16Length(number) < 18)
        return;
    if (auto birthday = birthdayFromIdentityNumber(number)) {
        m_model.birthday = *birthday;
        if (auto birthRow = rowCell(3))
            birthRow->contentLabel()->setText(*birthday);
    }
}

long EditUserInfoTableViewController::numberOfRowsInSection(UITableView*, long)
{
    return kPersonRows;
}

std::shared_ptr<UITableViewCell> EditUserInfoTableViewController::cellForRowAtIndexPath(UITableView*,
                                                                                        const NSIndexPath& indexPath)
{
    const long row = indexPath.row();
    const bool field = row == 0 || row == 2;
    // A fresh cell is built on each call with text from m_model, so reloadData brings model
    // changes on screen. Field cells have no content label and value cells no text field, hence
    // the split below.
    auto cell =
        EditInfoTableViewCell::create(field ? EditInfoTableViewCell::kField : EditInfoTableViewCell::kValue, indexPath);
    cell->descriptionLabel()->setText(kPersonTitles[row]);
    if (field) {
        cell->setDelegate(weakSelf(this));
        cell->contentTextField()->setPlaceholder(kPersonPlaceholders[row]);
        cell->contentTextField()->setText(personText(row == 0 ? m_model.name : m_model.cardno));
    } else {
        cell->contentLabel()->setText(personText(row == 1 ? m_model.cardname : m_model.birthday));
        cell->lineView()->setHidden(row == 3);
    }
    m_rows[static_cast<size_t>(row)] = cell;
    return cell;
}

CGFloat EditUserInfoTableViewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return x(40);
}

CGFloat EditUserInfoTableViewController::heightForFooterInSection(UITableView*, long)
{
    // Takes the height the rows leave free in the table: with a screen of 667, bars of 64 and
    // x(40) equal to 40, that is 667 - 64 - 160 = 443.
    return DesignSpace::screenHeight() - Metrics::kTopBarsHeight - kPersonRows * x(40);
}

std::shared_ptr<UIView> EditUserInfoTableViewController::viewForFooterInSection(UITableView*, long)
{
    return m_footer;
}

bool EditUserInfoTableViewController::shouldReceiveTouch(UIGestureRecognizer*, UITouch* touch)
{
    auto touched = touch ? touch->view() : nullptr;
    // Only touches on the bare background go to the tap that ends editing; a touch inside a row is
    // refused, so it can still select the row or reach its field.
    return touched && (touched == m_tableView || touched == m_footer || touched == view());
}

void EditUserInfoTableViewController::didSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    auto window = UIApplication::sharedApplication().keyWindow();
    if (indexPath.row() == 1 && window) {
        view()->endEditing(true);
        std::vector<std::string> names;
        // The names keep the order of CommonCardTypes, since commonSheetView uses the chosen
        // position as an index into that same list.
        for (const auto& type : CommonCardTypes::all())
            names.push_back(type.cardName);
        auto sheet = CommonSheetView::create(CGRectMake(0, 0, DesignSpace::screenWidth(), DesignSpace::screenHeight()),
                                             names, personText(m_model.cardname));
        sheet->setDelegate(weakSelf(this));
        window->addSubview(sheet);
    } else if (indexPath.row() == 3) {
        chooseBirthday();
    }
}

void EditUserInfoTableViewController::chooseBirthday()
{
    view()->endEditing(true);
    auto window = UIApplication::sharedApplication().keyWindow();
    if (!window)
        return;
    auto picker = BirthPickerView::create(UIScreen::mainScreen().bounds());
    if (auto birthRow = rowCell(3); birthRow && !birthRow->contentLabel()->text().empty())
        picker->setCurrentDate(birthRow->contentLabel()->text());
    picker->setBirthPickerBlock(weakAction(this, &EditUserInfoTableViewController::birthdayChosen));
    window->addSubview(picker);
}

void EditUserInfoTableViewController::birthdayChosen(const std::string& date)
{
    m_model.birthday = date;
    if (auto birthRow = rowCell(3))
        birthRow->contentLabel()->setText(date);
}

void EditUserInfoTableViewController::textChanges(const std::string& text, const NSIndexPath& indexPath)
{
    if (indexPath.row() == 0)
        m_model.name = text;
    else if (indexPath.row() == 2)
        m_model.cardno = text;
}

void EditUserInfoTableViewController::commonSheetView(CommonSheetView*, long selectedResult)
{
    const auto& types = CommonCardTypes::all();
    // An index outside the list changes nothing. A valid one sets the scan type together with the
    // model's name and code, so the next scan opens for the chosen certificate; the number and
    // birth date already entered are kept.
    if (selectedResult < 0 || static_cast<size_t>(selectedResult) >= types.size())
        return;
    m_scanTypeIndex = static_cast<size_t>(selectedResult);
    m_model.cardname = types[m_scanTypeIndex].cardName;
    m_model.cardtype = types[m_scanTypeIndex].cardType;
    if (auto typeRow = rowCell(1))
        typeRow->contentLabel()->setText(*m_model.cardname);
}

void EditUserInfoTableViewController::sweepItemDidClick()
{
    auto camera = CameraViewController::create(
        {.certificate = std::make_shared<CertificateType>(personScanType(m_scanTypeIndex))});
    camera->setDelegate(weakSelf(this));
    if (auto navigation = navigationController())
        navigation->pushViewController(camera, true);
}

// A key that is absent or not a string leaves its value alone. The number is stored first because
// the birth date is derived from it; here 14 characters are enough, unlike the 18 awaited while
// typing. The reload comes last, so the new cells show the updated model.
void EditUserInfoTableViewController::scanResultWithDictionary(const nlohmann::json& dictionary)
{
    if (!dictionary.is_object())
        return;
    if (auto name = dictionary.find("姓名"); name != dictionary.end() && name->is_string())
        m_model.name = name->get<std::string>();
    if (auto number = dictionary.find("证件号"); number != dictionary.end() && number->is_string()) {
        m_model.cardno = number->get<std::string>();
        if (showsIdentityCard())
            if (auto birthday = birthdayFromIdentityNumber(*m_model.cardno))
                m_model.birthday = *birthday;
    }
    m_tableView->reloadData();
}

void EditUserInfoTableViewController::finishEdit()
{
    // The active field hands its text to m_model through textChanges only when editing ends, so
    // this must come before the check or the last typed value would be missed.
    view()->endEditing(true);
    if (auto problem = firstProblem(m_model))
        return promptMessage(*problem);
    const auto user = AccountManager::signedInUser();
    if (!user)
        return promptMessage("请先登录");
    showLoading();
    TravellerRequest traveller{.name = personText(m_model.name),
                               .adultTicket = true,
                               .cardType = personText(m_model.cardtype),
                               .cardNumber = personText(m_model.cardno),
                               .cardName = personText(m_model.cardname),
                               .birthday = personText(m_model.birthday)};
    if (m_viewType == kAdd) {
        CommonInfoCore::addCommonInfoTourist(
            user->userId.value_or(""), traveller,
            answer<std::string>(weakAction(this, &EditUserInfoTableViewController::added)));
        return;
    }
    // A traveller saved without a ticket kind is an adult.
    const std::string usertype = NXText::isBlankString(m_model.usertype) ? "1" : *m_model.usertype;
    // Only "0" gives a non-adult ticket; a blank kind has already become "1".
    traveller.adultTicket = usertype != "0";
    // The ticket kind travels with the answer, so m_model takes it only when the save succeeds.
    CommonInfoCore::EditCommonInfoTourist(
        personText(m_model.addId), traveller,
        answer<Done>(weakAction(this, &EditUserInfoTableViewController::revised, usertype)));
}

void EditUserInfoTableViewController::added(const std::string& id)
{
    // A later revision is sent under this id, so the caller's record needs it. The kind "1" below
    // matches the adult ticket sent with the add.
    m_model.addId = id;
    m_model.usertype = "1";
    saved("添加成功");
}

void EditUserInfoTableViewController::revised(const std::string& usertype)
{
    m_model.usertype = usertype;
    saved("修改成功");
}

// Half a second after the toast the caller gets the saved record and the form closes.
void EditUserInfoTableViewController::saved(const std::string& text)
{
    leaveAfterMessage(text, [this] { handBack(); });
}

void EditUserInfoTableViewController::handBack()
{
    if (m_editBackBlock)
        m_editBackBlock(m_model);
    popThisScreen();
}
