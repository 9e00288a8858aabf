/*
 * Runs the form that adds a passenger or changes an existing one. viewDidLoad fills the rows from
 * the record; tapping a picker row opens an overlay, and its answer comes back through a callback
 * that updates the row's label and, for card type and birthday, a member beside it. Confirming
 * collects the values, checks them, copies them into m_infoModel and sends an add or an edit
 * request. Both answers end in saved, which shows a message, hands the record to the caller and
 * closes the screen.
 */
#include "usercenter/AddOrRevisePassengersInfoController.h"

#include "Dispatch.h"
#include "TextUtils.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "UIWindow.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "common/ModelMapping.h"
#include "common/NXText.h"
#include "common/NXValidators.h"
#include "ui/ColumnLayout.h"
#include "ui/DesignSpace.h"
#include "ui/EditingPassengersInfoView.h"
#include "ui/Metrics.h"
#include "ui/PYLTextField.h"
#include "ui/Palette.h"
#include "ui/PersonInfoShadeView.h"
#include "ui/ViewFactory.h"
#include "usercenter/CommonCardTypes.h"
#include "usercenter/CommonInfoCore.h"

using DesignSpace::x;
using DesignSpace::y;

namespace {

constexpr const char* kAdultTicket = "成人票";
constexpr const char* kChildTicket = "儿童票";
constexpr const char* kBirthdayPlaceholder = "与乘客身份证出生日期保持一致";
// The tags tell the picker rows apart in pickPassengersInfoView, where the card type row is the
// one left over after the other two.
constexpr long kTicketTypeTag = 100;
constexpr long kCardTypeTag = 101;
constexpr long kBirthdayTag = 102;

std::string passengerText(const std::optional<std::string>& text)
{
    // The dereference relies on isBlankString being true for a missing value; text that is blank
    // but present also becomes empty.
    return NXText::isBlankString(text) ? "" : *text;
}

} // namespace

std::shared_ptr<AddOrRevisePassengersInfoController>
AddOrRevisePassengersInfoController::create(const std::string& title, std::optional<CommonVisitorInfoModel> infoModel,
                                            EditBackBlock editBackBlock)
{
    auto form = std::make_shared<AddOrRevisePassengersInfoController>();
    form->m_title = title;
    // Kept beside the working copy because its presence alone decides between edit and add when
    // the user confirms.
    form->m_givenModel = infoModel;
    form->m_infoModel = infoModel.value_or(CommonVisitorInfoModel{});
    form->m_editBackBlock = std::move(editBackBlock);
    return form;
}

// Gives the message of the first check that fails, or nullopt when all pass. The two blank checks
// come before the format checks, so an empty card number is reported as missing and not as wrong,
// even when the name is malformed too.
std::optional<std::string> AddOrRevisePassengersInfoController::firstProblem(const Values& values)
{
    if (NXText::isBlankString(values.name))
        return "请填写乘客姓名";
    if (NXText::isBlankString(values.cardNumber))
        return "请填写证件号";
    if (!NXValidators::checkUerRealName(values.name))
        return "请输入正确的姓名";
    if (values.birthday.empty())
        return "请选择出生日期";
    // The particular problem found is dropped; the user sees one fixed message for all card types.
    if (CommonCardTypes::numberProblem(values.cardCode, values.cardNumber))
        return "请输入正确的证件号";
    if (values.cardCode == CommonCardTypes::kIdentityCode) {
        // The identity number holds the birth date as eight digits from position 6, counted from
        // 0. The birthday loses its dashes to match: 1990-03-07 becomes 19900307, which must equal
        // positions 6 to 13.
        std::string digits;
        for (char c : values.birthday)
            if (c != '-')
                digits += c;
        if (TextUtils::substringWithUTF16Range(values.cardNumber, 6, 8) != digits)
            return "请保持出生日期与证件上一致";
    }
    return std::nullopt;
}

NavigationBarStyle AddOrRevisePassengersInfoController::navigationBarStyle() const
{
    return NavigationBarStyle::theme();
}

// Creates the row views that the callbacks and currentValues use without a null check, so it has
// to run before any of them.
void AddOrRevisePassengersInfoController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(m_title);
    view()->setBackgroundColor(Palette::separatorGrey());
    const double W = DesignSpace::screenWidth();
    const double rowHeight = y(40);
    const auto& model = m_infoModel;
    // From here on m_cardIndex must be a valid position in CommonCardTypes::all(), because it is
    // used as an index without a check.
    m_cardIndex = CommonCardTypes::indexOfCode(passengerText(model.cardtype));

    // The five rows stack from the top, one row high each; the notice button sits under them.
    ColumnLayout column(view());
    auto pickRow = [&](long tag, const std::string& title, const std::string& value) {
        auto row = PickPassengersInfoView::create(CGRectMake(0, 0, W, rowHeight));
        row->setTag(tag);
        // The row belongs to this controller's view, so a strong reference back would keep both
        // alive for good.
        row->setDelegate(weakSelf(this));
        row->title()->setText(title);
        row->contentLabel()->setText(value);
        return column.add(row);
    };
    auto editRow = [&](const std::string& title, const std::string& value, const std::string& placeholder, long limit) {
        auto row = EditingPassengersInfoView::create(CGRectMake(0, 0, W, rowHeight));
        row->title()->setText(title);
        row->textField()->setText(value);
        row->textField()->setPlaceholder(placeholder);
        row->textField()->setLimitCount(limit);
        return column.add(row);
    };
    // Just a stored type that reads as 0 counts as a child; a new record, which has no type,
    // starts as an adult.
    const bool child = model.usertype && ModelMapping::integerOf(*model.usertype) == 0;
    m_pickUserTyeView = pickRow(kTicketTypeTag, "乘客类型", child ? kChildTicket : kAdultTicket);
    m_editingUserNameView = editRow("乘客姓名", passengerText(model.name), "与乘客证件姓名一致 必填", 16);
    m_pickCardTypeView = pickRow(kCardTypeTag, "证件类型", CommonCardTypes::all()[m_cardIndex].cardName);
    m_editingUserCardView = editRow("证件号码", passengerText(model.cardno), "与乘客证件号码一致 必填", 20);
    m_editingUserCardView->textField()->setKeyboardType(UIKeyboardType::NumberPad);
    m_birthday = passengerText(model.birthday);
    // The hint goes into the label and not into m_birthday, so an unpicked birthday stays empty
    // and firstProblem can catch it.
    m_pickBirthdayView = pickRow(kBirthdayTag, "出生日期", m_birthday.empty() ? kBirthdayPlaceholder : m_birthday);
    // The row shows a plain label with no placeholder of its own, so half-transparent grey marks
    // the hint; passSelectedBirthResult switches to the normal colour.
    m_pickBirthdayView->contentLabel()->setTextColor(
        m_birthday.empty() ? UIColor::grayColor().colorWithAlphaComponent(0.5) : Palette::textMain());

    m_ticketNoticeBtn = column.add(UIButton::create(CGRectMake(W - x(20) - x(87.5), 0, x(87.5), y(13))), y(13), y(7));
    m_ticketNoticeBtn->setBackgroundImage(UIImage::imageNamed("air_filter_notice"), UIControlStateNormal);
    m_ticketNoticeBtn->addTarget(weakAction(this, &AddOrRevisePassengersInfoController::ticketNoticeBtnDidClick),
                                 UIControlEventTouchUpInside);

    auto style = ViewFactory::textButton("确定", UIColor::whiteColor(), 15);
    // Replaces the width-scaled font from textButton with one scaled by the screen's height.
    style.font = UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(15));
    style.backgroundColor = Palette::themeBlue();
    m_sureButton =
        ViewFactory::button(CGRectMake(0, view()->bounds().size.height - x(40) - Metrics::kTopBarsHeight, W, y(40)),
                            style, weakAction(this, &AddOrRevisePassengersInfoController::sureButtonDidClick));
    view()->addSubview(m_sureButton);
    view()->addGestureRecognizer(
        UITapGestureRecognizer::create(weakAction(this, &AddOrRevisePassengersInfoController::dismissKeyboard)));
}

void AddOrRevisePassengersInfoController::dismissKeyboard()
{
    view()->endEditing(true);
}

void AddOrRevisePassengersInfoController::ticketTypeChosen(long index)
{
    // The index follows the order of the titles given in pickPassengersInfoView: 0 is adult and 1
    // is child. Changing that order means changing this test.
    m_pickUserTyeView->contentLabel()->setText(index == 1 ? kChildTicket : kAdultTicket);
}

void AddOrRevisePassengersInfoController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    addBackButton();
}

void AddOrRevisePassengersInfoController::ticketNoticeBtnDidClick()
{
    showChildChangeBackSignView();
}

void AddOrRevisePassengersInfoController::pickPassengersInfoView(PickPassengersInfoView* row)
{
    // Ends editing before an overlay opens, so the keyboard does not stay up with it.
    view()->endEditing(true);
    auto window = UIApplication::sharedApplication().keyWindow();
    if (!row || !window)
        return;
    if (row->tag() == kTicketTypeTag) {
        PersonInfoShadeView::showShadeViewWithTitleArray(
            {kAdultTicket, kChildTicket}, weakAction(this, &AddOrRevisePassengersInfoController::ticketTypeChosen));
    } else if (row->tag() == kBirthdayTag) {
        auto picker = BirthPickerView::create(UIScreen::mainScreen().bounds());
        picker->setDelegate(weakSelf(this));
        window->addSubview(picker);
    } else {
        // The names keep the order of CommonCardTypes::all(), so the position the sheet reports
        // can serve directly as m_cardIndex.
        std::vector<std::string> names;
        for (const auto& type : CommonCardTypes::all())
            names.push_back(type.cardName);
        auto sheet =
            CommonSheetView::create(UIScreen::mainScreen().bounds(), names, m_pickCardTypeView->contentLabel()->text());
        sheet->setDelegate(weakSelf(this));
        window->addSubview(sheet);
    }
}

void AddOrRevisePassengersInfoController::commonSheetView(CommonSheetView*, long selectedResult)
{
    // A position outside the list, such as -1, leaves the card type as it was; this keeps
    // m_cardIndex valid for the lookups made on confirming.
    if (selectedResult < 0 || static_cast<size_t>(selectedResult) >= CommonCardTypes::all().size())
        return;
    m_cardIndex = static_cast<size_t>(selectedResult);
    m_pickCardTypeView->contentLabel()->setText(CommonCardTypes::all()[m_cardIndex].cardName);
}

void AddOrRevisePassengersInfoController::passSelectedBirthResult(const std::string& birth)
{
    // The member and the label change together: the member is what gets checked and sent, the
    // label is what the user sees.
    m_birthday = birth;
    m_pickBirthdayView->contentLabel()->setText(birth);
    m_pickBirthdayView->contentLabel()->setTextColor(Palette::textMain());
}

AddOrRevisePassengersInfoController::Values AddOrRevisePassengersInfoController::currentValues() const
{
    // The values are positional and must follow the field order of Values. The ticket type is read
    // back from its label, so that label may hold nothing but one of the two ticket constants; the
    // birthday comes from the member because its label may show the hint.
    return {m_pickUserTyeView->contentLabel()->text(), m_editingUserNameView->textField()->text(),
            CommonCardTypes::all()[m_cardIndex].cardType, m_editingUserCardView->textField()->text(), m_birthday};
}

void AddOrRevisePassengersInfoController::sureButtonDidClick()
{
    view()->endEditing(true);
    const Values values = currentValues();
    // A problem ends the attempt here, before m_infoModel changes or a request is sent, and the
    // user can correct the form and confirm again.
    if (auto problem = firstProblem(values))
        return promptMessage(*problem);
    // The form's own copy takes the values; the picker's record changes only through the block.
    m_infoModel.usertype = values.ticketType == kAdultTicket ? "1" : "0";
    m_infoModel.name = values.name;
    m_infoModel.cardtype = values.cardCode;
    m_infoModel.cardname = CommonCardTypes::all()[m_cardIndex].cardName;
    m_infoModel.cardno = values.cardNumber;
    m_infoModel.birthday = values.birthday;
    // Designated initializers have to stay in the declaration order of TravellerRequest. Reading
    // cardname through the optional is valid because it was assigned just above.
    const TravellerRequest traveller{.name = values.name,
                                     .adultTicket = values.ticketType == kAdultTicket,
                                     .cardType = values.cardCode,
                                     .cardNumber = values.cardNumber,
                                     .cardName = *m_infoModel.cardname,
                                     .birthday = values.birthday};
    showLoading();
    // The choice rests on whether create received a record, not on its id. An edit names the
    // record by addId, which the form itself does not change.
    if (m_givenModel) {
        CommonInfoCore::EditCommonInfoTourist(
            passengerText(m_infoModel.addId), traveller,
            answer<Done>(weakAction(this, &AddOrRevisePassengersInfoController::saved, "修改成功")));
        return;
    }
    // With no signed-in user, or a user without an id, the request carries an empty id.
    const auto user = AccountManager::signedInUser();
    CommonInfoCore::addCommonInfoTourist(
        user ? user->userId.value_or("") : "", traveller,
        answer<std::string>(weakAction(this, &AddOrRevisePassengersInfoController::added)));
}

void AddOrRevisePassengersInfoController::added(const std::string& id)
{
    // Stored before the record is handed back, so the caller receives the id that a later edit of
    // this passenger will send.
    m_infoModel.addId = id;
    saved("添加成功");
}

// Half a second after the toast the caller gets the saved record and the form closes.
void AddOrRevisePassengersInfoController::saved(const std::string& text)
{
    leaveAfterMessage(text, [this] { handBack(); });
}

void AddOrRevisePassengersInfoController::handBack()
{
    // The block runs before the screen closes, so the caller already has the record when its own
    // screen shows again. The block may be empty, and then the form just closes.
    if (m_editBackBlock)
        m_editBackBlock(m_infoModel);
    popThisScreen();
}
