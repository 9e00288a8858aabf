/*
 * Runs a five-row address form that adds an address, edits one, or collects the delivery address
 * for a points exchange. Typed text and the picked region go straight into one address model, and
 * the rows are filled from that model. The finish button validates the model, then the mode
 * decides between saving the address and sending the exchange. A save passes the model to the
 * caller's block and closes the form, while an exchange adjusts the stored points and pushes a
 * result screen.
 */
#include "usercenter/EditCommonAddressTableViewController.h"

#include "Dispatch.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UITableView.h"
#include "UITapGestureRecognizer.h"
#include "UITextField.h"
#include "UITouch.h"
#include "UIWindow.h"
#include "WeakSelf.h"
#include "catalogue/ExchangeResultViewController.h"
#include "common/AccountManager.h"
#include "common/ModelMapping.h"
#include "common/NXText.h"
#include "common/NXValidators.h"
#include "rewards/IntegralCore.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"
#include "ui/TwoToneText.h"
#include "ui/ViewFactory.h"
#include "usercenter/CommonInfoCore.h"
#include "usercenter/EditFormLayout.h"

#include <algorithm>

using DesignSpace::x;

namespace {

// Listed in row order, as are the placeholders below. The first byte of each title is a marker
// that gets its own colour, so it must be a single-byte character such as "*" or a space.
constexpr const char* kAddressTitles[] = {"*收件人", "*手机号", "*所在地区", "*详细地址", " 邮政编码"};
constexpr const char* kAddressPlaceholders[] = {"填写姓名", "填写手机号", "", "填写详细地址", "填写邮政编码"};
// Must match the lengths of both arrays above and the value list in cellForRowAtIndexPath, since
// rows index them unchecked.
constexpr long kAddressRows = 5;

std::string addressText(const std::optional<std::string>& text)
{
    return NXText::isBlankString(text) ? "" : *text;
}

} // namespace

std::shared_ptr<EditCommonAddressTableViewController>
EditCommonAddressTableViewController::create(Mode mode, std::optional<CommonAddressModel> model,
                                             EditAddressBlock editAddressBlock)
{
    auto form = std::make_shared<EditCommonAddressTableViewController>();
    form->m_mode = mode;
    // The given model counts only in Edit mode. Add, Exchange and an edit without a model start
    // from a fresh one.
    if (model && mode == Mode::Edit) {
        form->m_model = *model;
    } else {
        form->m_model.province = "";
        form->m_model.city = "";
        form->m_model.area = "";
    }
    form->m_editAddressBlock = std::move(editAddressBlock);
    return form;
}

std::shared_ptr<EditCommonAddressTableViewController>
EditCommonAddressTableViewController::createForExchange(const IntegralModel& goods)
{
    // An exchange has no save block; its outcome goes to the result screen instead.
    auto form = create(Mode::Exchange, std::nullopt, nullptr);
    form->m_exchangeModel = goods;
    return form;
}

// Returns the message for the first problem found, or nullopt if the form may be sent. The order
// follows the rows, so the user is led from top to bottom. The postcode is not checked.
std::optional<std::string> EditCommonAddressTableViewController::checkInserContent(const CommonAddressModel& model)
{
    if (!NXValidators::checkUerRealName(addressText(model.recipientsname)))
        return "请输入正确的收件人姓名";
    if (!NXValidators::checkTelephone(addressText(model.telephone)))
        return "请输入正确的手机号码";
    // Testing the province is enough for the region because the picker callback sets province,
    // city and area together.
    if (NXText::isBlankString(model.province))
        return "请选择所在地区";
    if (NXText::isBlankString(model.address))
        return "请输入详细地址";
    return std::nullopt;
}

std::string EditCommonAddressTableViewController::exchangeAddress(const CommonAddressModel& model)
{
    // The recipient's name is left out here because sendExchange passes it as its own argument.
    return model.joinedAddress() + " " + addressText(model.telephone);
}

NavigationBarStyle EditCommonAddressTableViewController::navigationBarStyle() const
{
    return NavigationBarStyle::theme();
}

void EditCommonAddressTableViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(m_mode == Mode::Exchange ? "添加收货地址" : m_mode == Mode::Add ? "添加常用地址" : "修改常用地址");
    m_tableView = EditFormLayout::addTable(*view(), weakSelf(this), weakSelf(this), weakSelf(this));
    const double W = DesignSpace::screenWidth();
    const double H = DesignSpace::screenHeight();

    auto style = ViewFactory::textButton("完成", UIColor::whiteColor(), 15);
    style.backgroundColor = Palette::themeBlue();
    // The y position subtracts the height of the top bars as well as the button's own, since the
    // view starts below them: with a screen of 667, bars of 64 and x(40) equal to 40, the button's
    // top is at 563.
    m_finishBtn = ViewFactory::button(CGRectMake(0, H - x(40) - Metrics::kTopBarsHeight, W, x(40)), style,
                                      weakAction(this, &EditCommonAddressTableViewController::finishedBtnClicked));
    view()->addSubview(m_finishBtn);
}

void EditCommonAddressTableViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    addBackButton();
}

std::shared_ptr<EditInfoTableViewCell> EditCommonAddressTableViewController::rowCell(long row) const
{
    // Gives null for a row outside the form and for a cell that no longer exists, so callers must
    // test the result.
    return row >= 0 && row < kAddressRows ? m_rows[static_cast<size_t>(row)].lock() : nullptr;
}

long EditCommonAddressTableViewController::numberOfRowsInSection(UITableView*, long)
{
    return kAddressRows;
}

std::shared_ptr<UITableViewCell>
EditCommonAddressTableViewController::cellForRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    const long row = indexPath.row();
    const bool region = row == 2;
    // Makes a new cell on each request instead of reusing one. Nothing typed is lost, because the
    // text is kept in m_model and put back below.
    auto cell = EditInfoTableViewCell::create(region ? EditInfoTableViewCell::kValue : EditInfoTableViewCell::kField,
                                              indexPath);
    const std::string title = kAddressTitles[row];
    // Splits by bytes: "*手机号" becomes a red "*" and "手机号" in the main text colour.
    cell->descriptionLabel()->setAttributedText(
        TwoToneText::make(title.substr(0, 1), Palette::priceRed(), title.substr(1), Palette::textMain()));
    if (region) {
        cell->contentLabel()->setText(m_model.joinedRegion());
    } else {
        // The null entry keeps the list aligned with the row numbers. It is never dereferenced, as
        // row 2 takes the branch above.
        const std::optional<std::string>* values[] = {&m_model.recipientsname, &m_model.telephone, nullptr,
                                                      &m_model.address, &m_model.zipcode};
        cell->setDelegate(weakSelf(this));
        cell->contentTextField()->setPlaceholder(kAddressPlaceholders[row]);
        cell->contentTextField()->setText(addressText(*values[row]));
        if (row == 1 || row == 4)
            cell->contentTextField()->setKeyboardType(UIKeyboardType::NumberPad);
        cell->lineView()->setHidden(row == 4);
    }
    // Held weakly, so this does not keep a cell alive after the table drops it.
    m_rows[static_cast<size_t>(row)] = cell;
    return cell;
}

CGFloat EditCommonAddressTableViewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return x(40);
}

bool EditCommonAddressTableViewController::shouldReceiveTouch(UIGestureRecognizer*, UITouch* touch)
{
    // Accepts only touches on the bare table or background. A touch on a subview such as a text
    // field is refused, which leaves it to that view.
    auto touched = touch ? touch->view() : nullptr;
    return touched && (touched == m_tableView || touched == view());
}

void EditCommonAddressTableViewController::didSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    if (indexPath.row() != 2)
        return;
    // Gives up the keyboard first, so that it doesn't compete with the picker shown in the key
    // window.
    view()->endEditing(true);
    CityPickerView::showInKeyWindow(weakSelf(this));
}

void EditCommonAddressTableViewController::cityPickerView(CityPickerView*, const std::string& province,
                                                          const std::string& city, const std::string& count)
{
    // With no county the picker has only two levels, so they shift down: province "北京" with city
    // "朝阳" is stored as province "北京", city "北京", area "朝阳". The label joins just the two picked
    // names, which avoids showing "北京" twice.
    const bool noCounty = NXText::isBlankString(count);
    m_model.province = province;
    m_model.city = noCounty ? province : city;
    m_model.area = noCounty ? city : count;
    // The row may have no live cell. The model is already updated by then, so a cell made later
    // still shows the choice.
    if (auto regionRow = rowCell(2))
        regionRow->contentLabel()->setText(noCounty ? province + city : province + city + count);
}

void EditCommonAddressTableViewController::textChanges(const std::string& text, const NSIndexPath& indexPath)
{
    // Row 2 has no case because its value comes from the picker. The numbers must follow the order
    // of the titles.
    switch (indexPath.row()) {
    case 0:
        m_model.recipientsname = text;
        break;
    case 1:
        m_model.telephone = text;
        break;
    case 3:
        m_model.address = text;
        break;
    case 4:
        m_model.zipcode = text;
        break;
    default:
        break;
    }
}

void EditCommonAddressTableViewController::finishedBtnClicked()
{
    view()->endEditing(true);
    // Stops at the first problem, so neither a save nor an exchange starts with a model that
    // failed the check.
    if (auto problem = checkInserContent(m_model))
        return promptMessage(*problem);
    makeSureFinishe();
}

void EditCommonAddressTableViewController::makeSureFinishe()
{
    // Add and Edit share one path; saveAddress tells them apart.
    if (m_mode == Mode::Exchange)
        sendExchange();
    else
        saveAddress();
}

void EditCommonAddressTableViewController::saveAddress()
{
    const auto user = AccountManager::signedInUser();
    if (!user)
        return promptMessage("请先登录");
    showLoading();
    // Bound into the reply handler below, so the answer is treated as the kind of request that was
    // sent.
    const bool adding = m_mode == Mode::Add;
    const AddressRequest address{.recipient = addressText(m_model.recipientsname),
                                 .province = addressText(m_model.province),
                                 .city = addressText(m_model.city),
                                 .area = addressText(m_model.area),
                                 .address = addressText(m_model.address),
                                 .zipcode = addressText(m_model.zipcode),
                                 .telephone = addressText(m_model.telephone)};
    CommonInfoCore::EditorAddCommonInfoAddress(
        user->userId.value_or(""), adding ? std::nullopt : std::optional(addressText(m_model.addId)), address,
        answer<std::string>(weakAction(this, &EditCommonAddressTableViewController::addressSaved, adding)));
}

void EditCommonAddressTableViewController::addressSaved(bool adding, const std::string& id)
{
    // A new address gets its id from the reply. This must come before the block runs, so that the
    // caller receives a model it can later edit by id.
    if (adding)
        m_model.addId = id;
    leaveAfterMessage(adding ? "添加成功" : "修改成功", [this] {
        // The block is optional, so the form can be used without one.
        if (m_editAddressBlock)
            m_editAddressBlock(m_model);
        popThisScreen();
    });
}

void EditCommonAddressTableViewController::sendExchange()
{
    const auto userId = AccountManager::readUID();
    // Needs both a user id and the goods, which only createForExchange sets.
    if (!userId || !m_exchangeModel)
        return promptMessage("请先登录");
    showLoading();
    // The id and price are copied so the reply can use them after this function returns, and even
    // after the form is gone.
    const std::string expectedUser = *userId;
    const int64_t price = m_exchangeModel->consumptionintegral;
    auto weak = weakSelf(this);
    IntegralCore::exchangeIntegralToGoods(
        m_exchangeModel->goodsid.value_or(""), *userId, addressText(m_model.recipientsname), exchangeAddress(m_model),
        "1", [weak, expectedUser, price](const Expected<Done>& reply) {
            // The stored points go down only once the server confirmed, never below zero, and only for
            // the user who exchanged.
            if (auto user = AccountManager::signedInUser();
                reply && user && AccountManager::loginStatus() && user->userId == expectedUser) {
                // Points are stored as text; a missing or unreadable value counts as 0.
                const int64_t available =
                    user->availableintegral ? ModelMapping::integerOf(*user->availableintegral).value_or(0) : 0;
                // With 1200 points and a price of 500 this stores "700"; with 300 points it stores
                // "0" rather than "-200".
                user->availableintegral = std::to_string(std::max<int64_t>(0, available - price));
                AccountManager::archiverUserModel(*user);
            }
            // Only the result screen needs the form. The points above are updated whether or not
            // it still exists.
            if (auto self = weak.lock())
                self->showExchangeResult(reply.has_value(), reply ? "" : reply.error().localizedDescription);
        });
}

void EditCommonAddressTableViewController::showExchangeResult(bool success, const std::string& failure)
{
    // Ends the loading state that sendExchange began, on success and failure alike.
    hideLoading();
    ExchangeResultViewController::Input result{.pageTitle = "兑换结果",
                                               .isSuccess = success,
                                               .resultAlert = success ? "恭喜您兑换成功啦！" : "不好意思您的兑换失败了",
                                               .returenType = ExchangeResultReturn::ReturnPoints};
    // The error text is set only for a failure, so a successful result keeps the default
    // description.
    if (!success)
        result.resultDescrip = NSAttributedString(failure);
    // Without a navigation controller there is nowhere to push the result, and the step is
    // skipped.
    if (auto navigation = navigationController())
        navigation->pushViewController(ExchangeResultViewController::create(std::move(result)), true);
}
