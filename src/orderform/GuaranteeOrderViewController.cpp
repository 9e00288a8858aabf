#include "orderform/GuaranteeOrderViewController.h"

#include "Dispatch.h"
#include "LinkLabel.h"
#include "NSAttributedString.h"
#include "NSBundle.h"
#include "NSDateFormatter.h"
#include "NSRunLoop.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIKeyboard.h"
#include "UILabel.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UITapGestureRecognizer.h"
#include "UITextField.h"
#include "UITouch.h"
#include "WeakSelf.h"
#include "calendar/CalendarViewController.h"
#include "catalogue/ExchangeResultViewController.h"
#include "catalogue/GuaranteeWebViewController.h"
#include "catalogue/InsuranceInfoView.h"
#include "common/AccountManager.h"
#include "common/ModelMapping.h"
#include "common/NXCommon.h"
#include "orderform/DeclareShowView.h"
#include "orderform/DeclareView.h"
#include "orderform/GuaranteeAddInsureViewController.h"
#include "orderform/GuaranteeInsuredViewController.h"
#include "orderform/GuaranteeOrderDetail.h"
#include "orderform/GuaranteeOrderInfoView.h"
#include "orderform/GuaranteeOrderNetCore.h"
#include "orderform/GuaranteeOrderNotesView.h"
#include "orderform/GuaranteeOrderNumView.h"
#include "orderform/GuaranteeOrderPricing.h"
#include "orderform/GuaranteeOrderView.h"
#include "orderform/GuaranteeView.h"
#include "orderform/HousingInformationViewController.h"
#include "orderform/OrderDetailHeaderView.h"
#include "orderform/OrderNumView.h"
#include "orderform/PaymentDetailModel.h"
#include "ui/DesignSpace.h"
#include "ui/RQAlertView.h"
#include "ui/ScreenRoutes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using DesignSpace::RGB;
using DesignSpace::x;
using DesignSpace::y;
using nlohmann::json;

namespace {

constexpr double kBarsHeight = 64;         // status and navigation bars
constexpr double kDeclareHeight = 38;      // the declaration row, unscaled
constexpr double kKeyboardAllowance = 364; // a field's bottom must stay above H minus this
constexpr const char* kSameDayHint = "起保时间最早为支付时间加0.5小时";
constexpr const char* kMidnightHint = "当天00:00起";

double bottomOf(const std::shared_ptr<UIView>& view)
{
    return CGRectGetMaxY(view->frame());
}

NSTimeInterval nowSeconds()
{
    return NSRunLoop::mainRunLoop().now();
}

std::string dateText(NSTimeInterval date, const char* pattern = "yyyy-MM-dd")
{
    return NXCommon::dateToString(date, pattern);
}

std::string today()
{
    return dateText(nowSeconds());
}

// "yyyy-MM-dd" of `date` moved by whole calendar days.
std::string daysAfter(const std::string& date, long days)
{
    static const NSDateFormatter formatter("yyyy-MM-dd");
    const NSTimeInterval start = formatter.dateFromString(date).value_or(0);
    return dateText(NSCalendar::dateByAddingDays(start, static_cast<int>(days)));
}

std::string text(const std::optional<std::string>& value)
{
    return value.value_or("");
}

std::string holderValue(const std::shared_ptr<json>& holder, const char* key)
{
    if (!holder || !holder->is_object() || !holder->contains(key))
        return "";
    return ModelMapping::textOf((*holder)[key]).value_or("");
}

// The customer-service number shown under a refusal (a bundle setting).
std::string serviceTelephone()
{
    auto settings = NSBundle::mainBundle().plistResource("kitSettings");
    if (!settings || !settings->contains("ServiceTelephone"))
        return "";
    return ModelMapping::textOf((*settings)["ServiceTelephone"]).value_or("");
}

// The fields a creation and a change share, named alike in both requests.
template <class Request>
void fillCommonFields(Request& request, const std::shared_ptr<json>& holder,
                      const std::shared_ptr<ProvinceCityModel>& houseModel)
{
    const auto value = [&holder](const char* key) { return holderValue(holder, key); };
    const ProvinceCityModel house = houseModel ? *houseModel : ProvinceCityModel{};
    request.saleType = "2";
    request.docType = value("docType");
    request.docNo = value("docNo");
    request.email = value("email");
    request.name = value("name");
    request.birthDate = value("birth");
    request.noticePhone = value("telephone");
    request.itemProvinceCode = house.provinceCode;
    request.itemProvinceCname = house.provinceName;
    request.itemCityCode = house.cityCode;
    request.itemCityCname = house.cityName;
    request.itemDistrictCode = house.areaCode;
    request.itemDistrictCname = house.areaName;
    request.situation = house.detialAddress;
}

} // namespace

// The values an order creation or change sends, gathered from the form at the moment of the tap.
struct GuaranteeOrderViewController::OrderValues {
    std::string startDate;
    std::string endDate;
    std::string insuredIds;
    std::string copies;
    std::string trivalline;
    std::string trivalno;
    std::string random;
    std::string flyTime;
    std::string flightNo;
    std::string userId;
};

// The form values start empty in every type, so that a form opened without its order reads as
// empty rather than failing.
GuaranteeOrderViewController::GuaranteeOrderViewController(long orderType)
    : m_orderType(orderType), m_dataDic(json::object())
{
    m_canEdit = orderType == GuaranteeOrderTypeNew || orderType == GuaranteeOrderTypeModify ||
                orderType == GuaranteeOrderTypeBuyAgain;
}

std::shared_ptr<GuaranteeOrderViewController> GuaranteeOrderViewController::create(long orderType)
{
    return std::make_shared<GuaranteeOrderViewController>(orderType);
}

std::shared_ptr<GuaranteeOrderViewController> GuaranteeOrderViewController::create(const ProductPurchase& purchase)
{
    auto form = create(kNewOrderType);
    form->setHaveYi(purchase.haveYi);
    form->setInsuranceModel(purchase.product);
    form->setPlanId(purchase.planId);
    form->setPlanName(purchase.planName);
    return form;
}

GuaranteeOrderViewController::~GuaranteeOrderViewController()
{
    if (m_keyboardObserver)
        NSNotificationCenter::defaultCenter().removeObserver(m_keyboardObserver);
}

void GuaranteeOrderViewController::guaranteeOrderInfoDictionary(const json& record)
{
    m_orderRecord = record;
    GuaranteeOrderDetail detail = GuaranteeOrderDetail::fromRecord(record);
    if (!m_houseModel)
        m_houseModel = detail.houseModel;
    m_dataDic = std::move(detail.dataDic);
    m_insuredArray = std::move(detail.insuredArray);
    m_insuranceDic = std::move(detail.insuranceDic);
    m_planId = detail.planId;
    m_planName = detail.planName;
    m_docNo = detail.docNo;
    m_epolicyno = detail.epolicyno;
    m_insuranceModel = std::move(detail.insuranceModel);
}

// ---------------------------------------------------------------- product and plan

std::string GuaranteeOrderViewController::subtype() const
{
    return m_insuranceModel ? text(m_insuranceModel->productsubtypeid) : std::string();
}

bool GuaranteeOrderViewController::subtypeContains(const char* code) const
{
    return subtype().find(code) != std::string::npos;
}

std::string GuaranteeOrderViewController::currentRole()
{
    auto user = AccountManager::unarchiverUserModel();
    return user ? text(user->role) : std::string();
}

std::vector<InsuranceDetailPlanModel*> GuaranteeOrderViewController::chosenPlans()
{
    std::vector<InsuranceDetailPlanModel*> plans;
    if (m_insuranceModel && m_insuranceModel->productplans)
        for (auto& plan : *m_insuranceModel->productplans)
            if (plan.ID && *plan.ID == m_planId)
                plans.push_back(&plan);
    return plans;
}

InsuranceDetailPlanModel* GuaranteeOrderViewController::lastChosenPlan()
{
    auto plans = chosenPlans();
    return plans.empty() ? nullptr : plans.back();
}

bool GuaranteeOrderViewController::sameDayPurchase()
{
    for (auto* plan : chosenPlans())
        if (text(plan->purchasetype) == "1")
            return true;
    return false;
}

bool GuaranteeOrderViewController::startLocked()
{
    for (auto* plan : chosenPlans())
        if (text(plan->srartdateisoptional) == "0")
            return true;
    return false;
}

bool GuaranteeOrderViewController::planPriced()
{
    auto* plan = lastChosenPlan();
    return plan && plan->timecosts && !plan->timecosts->empty() && plan->agerange && !plan->agerange->empty();
}

std::optional<long> GuaranteeOrderViewController::fixedPeriodDays(const InsuranceDetailPlanModel& plan) const
{
    if (!plan.timecosts || plan.timecosts->empty())
        return std::nullopt;
    const auto& first = plan.timecosts->front();
    if (first.insurancemaxdays != first.insurancemindays)
        return std::nullopt;
    return static_cast<long>(first.insurancemaxdays);
}

// ---------------------------------------------------------------- construction

void GuaranteeOrderViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::clearColor());
    auto weak = weakSelf(this);
    m_keyboardObserver = NSNotificationCenter::defaultCenter().addObserverForName(
        UIKeyboardWillHideNotification, nullptr, [weak](const NSNotification&) {
            if (auto self = weak.lock(); self && self->m_scrollView && self->m_selectView)
                self->m_scrollView->setContentSize(CGSizeMake(0, bottomOf(self->m_selectView)));
        });
    for (auto* plan : chosenPlans())
        if (plan->agerange && !plan->agerange->empty())
            m_count = text(plan->agerange->front().purchaseAmount);
    if (m_insuranceModel && !m_insuranceModel->productsubtypeid)
        m_insuranceModel->productsubtypeid = "";
    setupSubviews();
    setupHeaderAndBar();
    firstFilling();
}

void GuaranteeOrderViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    switch (m_orderType) {
    case GuaranteeOrderTypeNew:
        setTitle("订单填写");
        break;
    case GuaranteeOrderTypePreview:
        setTitle("预览投保单");
        break;
    case GuaranteeOrderTypeModify:
        setTitle("投保单修改");
        break;
    default:
        setTitle("订单详情");
    }
    if (auto navigation = navigationController()) {
        NSAttributes title;
        title.font = UIFont::systemFontOfSize(19);
        title.foregroundColor = UIColor::whiteColor();
        navigation->navigationBar()->setTitleTextAttributes(title);
    }
    addBackButton();
}

std::shared_ptr<GuaranteeOrderInfoView>
GuaranteeOrderViewController::sectionRow(const std::string& title, void (GuaranteeOrderViewController::*action)())
{
    auto row = GuaranteeOrderInfoView::create(CGRectMake(0, 0, DesignSpace::screenWidth(), y(50)), title);
    auto tap = UITapGestureRecognizer::create(weakAction(this, action));
    tap->setDelegate(weakSelf(this));
    row->addGestureRecognizer(tap);
    m_scrollView->addSubview(row);
    return row;
}

void GuaranteeOrderViewController::setupDateRows(double top)
{
    const double W = DesignSpace::screenWidth();
    const bool flight = subtypeContains("15");
    m_startTimeView = GuaranteeView::create(CGRectMake(0, top, W, y(50)), flight ? "航班起飞时间" : "保险起期",
                                            flight ? "请输入航班起飞时间" : "请输入保险起期", true, true);
    m_startTimeView->addTarget(weakAction(this, &GuaranteeOrderViewController::handleStartTimeAcction));
    m_endTimeView =
        GuaranteeView::create(CGRectMake(0, bottomOf(m_startTimeView), W, y(50)), flight ? "航班号" : "保险止期",
                              flight ? "请输入航班号" : "请输入保险止期", true, !flight);
    if (!flight) {
        m_startTimeView->pormptLab()->setText(kMidnightHint);
        m_endTimeView->pormptLab()->setText("当天23:59:59止");
        m_endTimeView->addTarget(weakAction(this, &GuaranteeOrderViewController::handleEndTimeAction));
    }
    m_startTimeView->setCharacterLimit(20);
    m_endTimeView->setCharacterLimit(20);
    if (sameDayPurchase())
        m_startTimeView->pormptLab()->setText(kSameDayHint);
    m_scrollView->addSubview(m_startTimeView);
    m_scrollView->addSubview(m_endTimeView);
}

void GuaranteeOrderViewController::setupSubviews()
{
    const double W = DesignSpace::screenWidth();
    const double H = DesignSpace::screenHeight();
    const std::string role = currentRole();

    m_scrollView = UIScrollView::create(CGRectMake(0, 0, W, H - kBarsHeight - y(50)));
    m_scrollView->setBackgroundColor(RGB(238, 238, 238));
    view()->addSubview(m_scrollView);
    auto endEditing = UITapGestureRecognizer::create(weakAction(this, &GuaranteeOrderViewController::cancleEdit));
    endEditing->setDelegate(weakSelf(this));
    m_scrollView->addGestureRecognizer(endEditing);

    const bool detail = m_orderType <= GuaranteeOrderTypeSurrenderedDetail;
    m_headerView = OrderDetailHeaderView::create(CGRectMake(0, 0, W, detail ? y(40) : 0));
    m_headerView->setHidden(!detail);
    m_scrollView->addSubview(m_headerView);

    m_insuranceInfoView = InsuranceInfoView::create(CGRectMake(0, bottomOf(m_headerView) + y(10), W, y(120)));
    m_insuranceInfoView->setBackgroundColor(UIColor::whiteColor());
    if (m_insuranceModel)
        m_insuranceInfoView->setDetailModel(*m_insuranceModel);
    if (detail) {
        if (!NXCommon::isBlankString(m_epolicyno))
            m_insuranceInfoView->addOrderNum(m_epolicyno, true);
        else
            m_insuranceInfoView->addOrderNum(m_docNo, false);
    }
    m_scrollView->addSubview(m_insuranceInfoView);

    setupDateRows(bottomOf(m_insuranceInfoView) + y(10));

    m_orderNumView = GuaranteeOrderNumView::create(CGRectMake(0, bottomOf(m_endTimeView), W, y(50)));
    m_orderNumView->contentLabel()->setText("1份");
    m_scrollView->addSubview(m_orderNumView);
    if (subtypeContains("9")) {
        m_tourismLineView = GuaranteeView::create(CGRectMake(0, bottomOf(m_endTimeView), W, y(50)), "旅游线路",
                                                  "目的地之间用逗号分隔(必填)", true, false);
        m_tourismCodeView =
            GuaranteeView::create(CGRectMake(0, bottomOf(m_tourismLineView), W, y(50)), "旅游团编号", "", true, false);
        for (const auto& row : {m_tourismLineView, m_tourismCodeView}) {
            row->setCharacterLimit(50);
            row->contentField()->setDelegate(weakSelf(this));
            m_scrollView->addSubview(row);
        }
        m_orderNumView->setFrame(CGRectMake(0, bottomOf(m_tourismCodeView), W, y(50)));
    }
    if (m_canEdit && m_count != "1")
        m_orderNumView->addGestureRecognizer(
            UITapGestureRecognizer::create(weakAction(this, &GuaranteeOrderViewController::selectOrderNum)));

    auto* plan = lastChosenPlan();
    m_projectView = GuaranteeOrderNotesView::create(CGRectMake(0, bottomOf(m_orderNumView) + y(10), W, y(50)),
                                                    "产品方案", plan ? text(plan->productplan) : std::string());
    m_projectView->addTarget(weakAction(this, &GuaranteeOrderViewController::handleProjectAction));
    m_scrollView->addSubview(m_projectView);

    if (role == "1") {
        m_randomView =
            GuaranteeView::create(CGRectMake(0, bottomOf(m_orderNumView), W, y(40)), "推荐码", "", false, false);
        m_randomView->contentField()->setDelegate(weakSelf(this));
        m_randomView->setCharacterLimit(20);
        m_scrollView->addSubview(m_randomView);
        auto hairline = UIView::create(CGRectMake(x(20), m_orderNumView->frame().size.height - 1, W - x(40),
                                                  0.5 * UIScreen::mainScreen().scale()));
        hairline->setBackgroundColor(RGB(238, 238, 238));
        m_orderNumView->addSubview(hairline);
    }
    if (role == "3" && !m_insuranceDic) {
        auto user = AccountManager::unarchiverUserModel();
        m_insuranceDic = std::make_shared<json>(json{{"insuredType", "2"},
                                                     {"name", text(user->nickname)},
                                                     {"docType", "13"},
                                                     {"docNo", text(user->creditcode)},
                                                     {"birth", ""},
                                                     {"telephone", ""},
                                                     {"email", ""}});
    }

    m_insureView = sectionRow("投保人信息", &GuaranteeOrderViewController::handleInsureGesture);
    m_insureView->rightButton()->setSelected(role == "3");
    m_insuranceView = sectionRow("被保险人信息", &GuaranteeOrderViewController::handleInsuranceGesture);
    if (subtypeContains("4"))
        m_houseView = sectionRow("房屋信息", &GuaranteeOrderViewController::houseInsuranceGesture);
    m_selectView = DeclareView::create(CGRectMake(0, 0, W, kDeclareHeight));
    m_selectView->selectButton()->setSelected(true);
    m_selectView->setDelegate(weakSelf(this));
    m_selectView->selectButton()->setUserInteractionEnabled(m_orderType == GuaranteeOrderTypeNew);
    m_scrollView->addSubview(m_selectView);
    layoutSections(y(50));

    m_orderView = GuaranteeOrderView::create(CGRectMake(0, H - y(50) - kBarsHeight, W, y(50)));
    view()->addSubview(m_orderView);

    if (!m_canEdit) {
        m_startTimeView->hideButton();
        m_endTimeView->hideButton();
        if (m_randomView)
            m_randomView->cancleRespond();
    }
}

// Places the plan section at `sectionHeight` and the rows under it.
void GuaranteeOrderViewController::layoutSections(double sectionHeight)
{
    const double W = DesignSpace::screenWidth();
    const double above = m_randomView ? bottomOf(m_randomView) : bottomOf(m_orderNumView);
    m_projectView->setFrame(CGRectMake(0, above + y(10), W, sectionHeight));
    m_insureView->setFrame(CGRectMake(0, bottomOf(m_projectView) + y(10), W, y(50)));
    m_insuranceView->setFrame(CGRectMake(0, bottomOf(m_insureView) + y(10), W, y(50)));
    double declarationTop = bottomOf(m_insuranceView);
    if (m_houseView) {
        m_houseView->setFrame(CGRectMake(0, bottomOf(m_insuranceView) + y(10), W, y(50)));
        declarationTop = bottomOf(m_houseView);
    }
    m_selectView->setFrame(CGRectMake(0, declarationTop, W, kDeclareHeight));
    m_scrollView->setContentSize(CGSizeMake(0, bottomOf(m_selectView)));
}

void GuaranteeOrderViewController::setupHeaderAndBar()
{
    const double W = DesignSpace::screenWidth();
    const double H = DesignSpace::screenHeight();
    char amount[64];
    const float price =
        std::strtof(ModelMapping::textOf(m_dataDic.value("price", json())).value_or("0").c_str(), nullptr);
    switch (m_orderType) {
    case GuaranteeOrderTypePaidDetail:
    case GuaranteeOrderTypeUnpaidDetail:
    case GuaranteeOrderTypeSurrenderedDetail:
        m_orderView->setHidden(true);
        m_scrollView->setFrame(CGRectMake(0, 0, W, H - kBarsHeight));
        if (m_orderType == GuaranteeOrderTypeUnpaidDetail) {
            m_headerView->reloadDataWithLeftTitle("待支付", "");
        } else {
            const bool paid = m_orderType == GuaranteeOrderTypePaidDetail;
            std::snprintf(amount, sizeof amount, paid ? "总价:¥%.2f" : "退保金额:¥%.2f", static_cast<double>(price));
            m_headerView->reloadDataWithLeftTitle(paid ? "已支付" : "已退保", amount);
        }
        break;
    case GuaranteeOrderTypeNew:
    case GuaranteeOrderTypeBuyAgain:
        m_orderView->purchaseAddTarget(weakAction(this, &GuaranteeOrderViewController::handlePurchaseAction));
        m_orderView->previewAddTarget(weakAction(this, &GuaranteeOrderViewController::handlePreviewAction));
        break;
    case GuaranteeOrderTypeModify:
        m_orderView->modifyGuaranteeWithTarger(
            weakAction(this, &GuaranteeOrderViewController::handleModifyInsuranceAction));
        break;
    case GuaranteeOrderTypePreview:
        m_orderView->buyGuaranteeWithTarger(weakAction(this, &GuaranteeOrderViewController::handleBuyInsuranceAction));
        break;
    default:
        break;
    }
}

void GuaranteeOrderViewController::firstFilling()
{
    const auto orderPrice = GuaranteeOrderPricing::centsFromText(
        ModelMapping::textOf(m_dataDic.is_object() ? m_dataDic.value("price", json()) : json()).value_or(""));
    if (m_isOrderCenter) {
        // The card and the header show the order's own total.
        m_insuranceInfoView->setPriceLabelWithPrice(static_cast<double>(orderPrice.value_or(0)) / 100.0);
        m_orderView->totalPrice(GuaranteeOrderPricing::centsText(orderPrice.value_or(0)));
        if (m_orderType != GuaranteeOrderTypeNew)
            reloadData();
        return;
    }
    for (auto* plan : chosenPlans())
        if (plan->timecosts && !plan->timecosts->empty())
            m_insuranceInfoView->setPriceLabelWithPrice(plan->timecosts->front().insurancefee,
                                                        static_cast<double>(plan->timecosts->front().insurancemindays));
    if (m_orderType == GuaranteeOrderTypePreview || m_orderType == GuaranteeOrderTypeBuyAgain) {
        reloadData();
        return;
    }
    if (AccountManager::loginStatus())
        if (auto userId = AccountManager::getLoginUserId())
            requestPolicyHolder(*userId);
    if (!subtypeContains("15"))
        writeDefaultPeriod();
}

void GuaranteeOrderViewController::writeDefaultPeriod()
{
    const bool sameDay = sameDayPurchase();
    for (auto* plan : chosenPlans()) {
        const std::string start = dateText(sameDay ? nowSeconds() : NSCalendar::dateByAddingDays(nowSeconds(), 1));
        m_startTimeView->setContentFieldText(start);
        if (auto fixed = fixedPeriodDays(*plan))
            m_endTimeView->setContentFieldText(daysAfter(start, *fixed - 1));
    }
}

void GuaranteeOrderViewController::requestPolicyHolder(const std::string& userId)
{
    auto weak = weakSelf(this);
    GuaranteeOrderNetCore::requestPolicyHolderListWithUserid(
        userId,
        [weak](const json& holder) {
            auto self = weak.lock();
            if (!self || !holder.is_object())
                return;
            auto value = [&holder](const char* key) {
                return ModelMapping::textOf(holder.value(key, json())).value_or("");
            };
            const json dictionary = {{"docNo", value("credentialsno")},
                                     {"name", value("policyholder")},
                                     {"birth", value("birthdate")},
                                     {"telephone", value("policyholderphone")},
                                     {"docType", value("credentialstype")},
                                     {"insuredType", value("customtype")},
                                     {"email", value("email")}};
            self->reloadInsuredInfoDic(dictionary, {});
        },
        // A holder that cannot be fetched leaves the row as it is, without a word.
        [](const std::string&) {});
}

void GuaranteeOrderViewController::cancleEdit()
{
    view()->endEditing(true);
}

void GuaranteeOrderViewController::handleProjectAction()
{
    const bool expanded = !m_projectView->expandButton()->isSelected();
    m_projectView->expandButton()->setSelected(expanded);
    layoutSections(expanded ? std::floor(GuaranteeOrderNotesView::viewHeightWithWebview(*m_projectView->webView()))
                            : y(50));
}

void GuaranteeOrderViewController::show()
{
    m_projectView->expandButton()->setSelected(true);
    layoutSections(std::floor(GuaranteeOrderNotesView::viewHeightWithWebview(*m_projectView->webView())));
}

void GuaranteeOrderViewController::pushScreen(const std::shared_ptr<UIViewController>& screen)
{
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

void GuaranteeOrderViewController::handleInsureGesture()
{
    cancleEdit();
    auto form = GuaranteeAddInsureViewController::create();
    form->setInsuranceDic(m_insuranceDic);
    form->setCanEdit(m_canEdit);
    form->setDelegate(weakSelf(this));
    form->setInsuredType(currentRole() != "3");
    pushScreen(form);
}

void GuaranteeOrderViewController::handleInsuranceGesture()
{
    cancleEdit();
    auto chooser = GuaranteeInsuredViewController::create();
    chooser->setSelectArray(m_insuredArray);
    chooser->setCanEdit(m_canEdit);
    chooser->setPolicyNo(m_docNo);
    chooser->setDelegate(weakSelf(this));
    chooser->setIsShowPassport(subtypeContains("21"));
    chooser->setInsuranceType(currentRole() != "3");
    pushScreen(chooser);
}

void GuaranteeOrderViewController::houseInsuranceGesture()
{
    cancleEdit();
    auto property = HousingInformationViewController::create();
    property->setDelegate(weakSelf(this));
    property->setModel(m_houseModel);
    property->setIsEdting(m_canEdit);
    pushScreen(property);
}

void GuaranteeOrderViewController::housingInformationViewController(
    HousingInformationViewController*, const std::shared_ptr<ProvinceCityModel>& propertyLoctionModel)
{
    m_houseModel = propertyLoctionModel;
}

bool GuaranteeOrderViewController::shouldReceiveTouch(UIGestureRecognizer*, UITouch* touch)
{
    auto touched = touch ? touch->view() : nullptr;
    if (auto* label = dynamic_cast<LinkLabel*>(touched.get()))
        return !label->containsLinkAtPoint(touch->locationInView(label));
    return true;
}

void GuaranteeOrderViewController::textFieldDidBeginEditing(UITextField* textField)
{
    const CGRect frame = textField->convertRectToView(textField->bounds(), view().get());
    const double limit = DesignSpace::screenHeight() - kKeyboardAllowance;
    const double bottom = CGRectGetMaxY(frame);
    if (bottom > limit) {
        CGPoint offset = m_scrollView->contentOffset();
        offset.y += bottom - limit;
        m_scrollView->setContentOffset(offset);
    }
}

void GuaranteeOrderViewController::textFieldDidEndEditing(UITextField*) {}

// ---------------------------------------------------------------- order detail

void GuaranteeOrderViewController::reloadData()
{
    auto dataText = [this](const char* key) {
        return ModelMapping::textOf(m_dataDic.is_object() ? m_dataDic.value(key, json()) : json()).value_or("");
    };
    m_startTimeView->setContentFieldText(dataText("startTime"));
    m_endTimeView->setContentFieldText(dataText("endTime"));
    if (m_tourismLineView)
        m_tourismLineView->setContentFieldText(dataText("trivalline"));
    if (m_tourismCodeView)
        m_tourismCodeView->setContentFieldText(dataText("trivalno"));
    if (m_randomView)
        m_randomView->setContentFieldText(NXCommon::isBlankString(dataText("random")) ? "" : dataText("random"));

    m_insureView->rightButton()->setSelected(true);
    m_insuranceView->rightButton()->setSelected(true);
    m_insuranceView->setCountLabelText(std::to_string(m_insuredArray.size()) + "人");
    for (auto* plan : chosenPlans())
        if (text(plan->purchasetype) == "1")
            m_startTimeView->pormptLab()->setText(today() == dataText("startTime") ? kSameDayHint : kMidnightHint);
    const std::string count = m_insuranceModel ? text(m_insuranceModel->count) : std::string();
    m_orderNumView->contentLabel()->setText((NXCommon::isBlankString(count) ? std::string("1") : count) + "份");

    if (m_orderType == GuaranteeOrderTypeModify || m_orderType == GuaranteeOrderTypeBuyAgain) {
        for (auto* plan : chosenPlans()) {
            if (text(plan->srartdateisoptional) != "0")
                continue;
            const std::string start = dateText(NSCalendar::dateByAddingDays(nowSeconds(), 1));
            m_startTimeView->setContentFieldText(start);
            const long maxDays = plan->timecosts && !plan->timecosts->empty()
                                     ? static_cast<long>(plan->timecosts->front().insurancemaxdays)
                                     : 1;
            m_endTimeView->setContentFieldText(daysAfter(start, maxDays - 1));
        }
    }
    // The bar shows what a purchase or change would send: the price of the form as it stands,
    // else the order's own total.
    if (m_canEdit || m_orderType == GuaranteeOrderTypePreview) {
        if (currentPriceCents())
            refreshTotal();
        else if (auto orderPrice = GuaranteeOrderPricing::centsFromText(dataText("price")))
            m_orderView->totalPrice(GuaranteeOrderPricing::centsText(*orderPrice));
    }
    if (m_orderType == GuaranteeOrderTypePreview) {
        auto weak = weakSelf(this);
        dispatch_after(0.5, dispatch_get_main_queue(), [weak] {
            if (auto self = weak.lock())
                self->show();
        });
    }
}

// ---------------------------------------------------------------- price and period

long GuaranteeOrderViewController::compareYearsWithstartDate(const std::string& start, const std::string& end) const
{
    return GuaranteeOrderPricing::compareYears(start, end);
}

long GuaranteeOrderViewController::compareDaysWithstartDate(const std::string& start, const std::string& end) const
{
    return GuaranteeOrderPricing::compareDays(start, end);
}

long GuaranteeOrderViewController::copies() const
{
    const long number = std::strtol(m_orderNumView->contentLabel()->text().c_str(), nullptr, 10);
    return std::max(1L, number);
}

std::optional<int64_t> GuaranteeOrderViewController::currentPriceCents()
{
    auto start = m_startTimeView->contentText();
    auto end = m_endTimeView->contentText();
    auto* plan = lastChosenPlan();
    if (!start || !end || !plan || !planPriced())
        return std::nullopt;
    m_dataDic["startTime"] = *start;
    m_dataDic["endTime"] = *end;
    const auto quote = GuaranteeOrderPricing::quote(*plan, m_insuredArray, copies(), *start, *end);
    if (!quote.tierAdmits)
        return std::nullopt;
    return quote.cents;
}

void GuaranteeOrderViewController::showPriceOnCard(int64_t cents)
{
    if (m_isOrderCenter)
        m_insuranceInfoView->setPriceLabelWithPrice(static_cast<double>(cents) / 100.0);
}

// Writes the form's price into the bar; "0" while the form cannot be priced, so that no earlier
// total stays on show.
void GuaranteeOrderViewController::refreshTotal()
{
    if (m_insuredArray.empty()) {
        m_orderView->totalPrice("0");
        return;
    }
    const auto cents = currentPriceCents();
    m_orderView->totalPrice(cents ? GuaranteeOrderPricing::centsText(*cents) : "0");
    if (cents)
        showPriceOnCard(*cents);
}

bool GuaranteeOrderViewController::ageLimit(InsuredModel& person)
{
    auto* plan = lastChosenPlan();
    const std::string reference = ModelMapping::textOf(m_dataDic.value("startTime", json())).value_or("");
    if (plan && plan->agerange &&
        GuaranteeOrderPricing::admittingRule(*plan->agerange, text(person.birthDate), reference))
        return true;
    promptMessage("被保险人与产品年龄限制不符");
    return false;
}

bool GuaranteeOrderViewController::orderDataLimit()
{
    auto start = m_startTimeView->contentText();
    auto end = m_endTimeView->contentText();
    if (!start || !end) {
        promptMessage("数据不全，请补充");
        return false;
    }
    if (m_insuredArray.empty()) {
        promptMessage("请填写被保险人信息");
        return false;
    }
    if (!m_insuranceDic || !m_insuranceDic->is_object() || m_insuranceDic->empty()) {
        promptMessage("请填写投保人信息");
        return false;
    }
    m_dataDic["startTime"] = *start;
    m_dataDic["endTime"] = *end;
    return true;
}

void GuaranteeOrderViewController::selectOrderNum()
{
    const double W = DesignSpace::screenWidth();
    const double H = DesignSpace::screenHeight();
    auto list = OrderNumView::create(CGRectMake(0, -kBarsHeight, W, H), std::strtol(m_count.c_str(), nullptr, 10));
    list->setDelegate(weakSelf(this));
    view()->addSubview(list);
}

void GuaranteeOrderViewController::reloadselectedResult(long row)
{
    m_orderNumView->contentLabel()->setText(std::to_string(row + 1) + "份");
    if (!m_startTimeView->contentText() || !m_endTimeView->contentText() || m_insuredArray.empty())
        return;
    refreshTotal();
}

void GuaranteeOrderViewController::selectInsuranceArray(const Persons& insured)
{
    m_insuranceView->rightButton()->setSelected(true);
    m_insuredArray = insured;
    m_insuranceView->setCountLabelText(std::to_string(m_insuredArray.size()) + "人");
    refreshTotal();
}

void GuaranteeOrderViewController::showDateAlert()
{
    NXCommon::showSystemAlertViewWithController(weakSelf(this).lock(), std::string("温馨提示"),
                                                std::string("请选择正确的保险起止时间"), std::string("确定"), nullptr);
}

// The period's day count must lie between the smallest minimum and the greatest maximum of the
// chosen plans' tiers, and the end may not come before the start.
bool GuaranteeOrderViewController::periodAccepted(const std::string& start, const std::string& end)
{
    int64_t maxDays = 0;
    int64_t minDays = 10000;
    for (auto* plan : chosenPlans())
        if (plan->timecosts)
            for (const auto& tier : *plan->timecosts) {
                maxDays = std::max(maxDays, tier.insurancemaxdays);
                minDays = std::min(minDays, tier.insurancemindays);
            }
    const long days = compareDaysWithstartDate(start, end) - 1;
    return days >= 0 && days < maxDays && days + 1 > minDays - 1;
}

void GuaranteeOrderViewController::writeStartHint(const std::string& start)
{
    for (auto* plan : chosenPlans())
        if (text(plan->purchasetype) == "1")
            m_startTimeView->pormptLab()->setText(start == today() ? kSameDayHint : kMidnightHint);
}

void GuaranteeOrderViewController::pushCalendar(bool forStart)
{
    auto calendar = CalendarViewController::create();
    calendar->selectedDateString = m_startTimeView->contentField()->text();
    auto weak = weakSelf(this);
    calendar->calendarblock = [weak, forStart](const std::shared_ptr<CalendarDayModel>& day) {
        auto self = weak.lock();
        if (!self || !day)
            return;
        char date[32];
        std::snprintf(date, sizeof date, "%lu-%02lu-%02lu", day->year, day->month, day->day);
        if (forStart)
            self->startDateChosen(date);
        else
            self->endDateChosen(date);
    };
    pushScreen(calendar);
}

void GuaranteeOrderViewController::handleStartTimeAcction()
{
    cancleEdit();
    if (startLocked())
        return;
    pushCalendar(true);
}

void GuaranteeOrderViewController::handleEndTimeAction()
{
    cancleEdit();
    for (auto* plan : chosenPlans()) {
        if (text(plan->srartdateisoptional) == "0")
            return;
        if (auto fixed = fixedPeriodDays(*plan)) {
            promptMessage("保险期间默认为" + std::to_string(*fixed) + "天");
            return;
        }
    }
    pushCalendar(false);
}

void GuaranteeOrderViewController::startDateChosen(const std::string& date)
{
    if (subtypeContains("15")) {
        m_startTimeView->setContentFieldText(date);
        return;
    }
    const std::string limit = dateText(NSCalendar::dateByAddingMonths(nowSeconds(), 3));
    if (compareDaysWithstartDate(date, limit) <= 0) {
        promptMessage("保险起期需为3个月之内");
        return;
    }
    if (date == today() && !sameDayPurchase()) {
        showDateAlert();
        return;
    }
    for (auto* plan : chosenPlans()) {
        if (!plan->timecosts || plan->timecosts->empty())
            continue;
        m_startTimeView->setContentFieldText(date);
        if (auto fixed = fixedPeriodDays(*plan)) {
            m_endTimeView->setContentFieldText(daysAfter(date, *fixed - 1));
            refreshTotal();
        } else if (auto end = m_endTimeView->contentText()) {
            if (periodAccepted(date, *end))
                refreshTotal();
            else
                showDateAlert();
        }
    }
    writeStartHint(date);
}

void GuaranteeOrderViewController::endDateChosen(const std::string& date)
{
    if (date == today() && !sameDayPurchase()) {
        showDateAlert();
        return;
    }
    auto start = m_startTimeView->contentText();
    if (!start) {
        m_endTimeView->setContentFieldText(date);
        m_orderView->totalPrice("0");
        return;
    }
    if (!periodAccepted(*start, date)) {
        showDateAlert();
        return;
    }
    m_endTimeView->setContentFieldText(date);
    refreshTotal();
}

// ---------------------------------------------------------------- submission

void GuaranteeOrderViewController::handlePreviewAction()
{
    cancleEdit();
    if (m_insuredArray.empty())
        return promptMessage("请填写被保险人信息");
    if (!m_insuranceDic || !m_insuranceDic->is_object() || m_insuranceDic->empty())
        return promptMessage("请填写投保人信息");
    if (subtypeContains("14") && !m_houseModel)
        return promptMessage("请填写房屋信息");
    const std::string slashedToday = dateText(nowSeconds(), "yyyy/MM/dd");
    m_dataDic["startTime"] = m_startTimeView->contentText().value_or(slashedToday);
    m_dataDic["endTime"] = m_endTimeView->contentText().value_or(slashedToday);
    m_dataDic["random"] = m_randomView ? m_randomView->contentText().value_or("") : "";
    if (!m_insuranceModel)
        return;
    m_insuranceModel->count = std::to_string(copies());

    auto preview = GuaranteeOrderViewController::create(GuaranteeOrderTypePreview);
    preview->setInsuranceModel(*m_insuranceModel);
    preview->setPlanId(m_planId);
    preview->setPlanName(m_planName);
    preview->setDataDic(m_dataDic);
    preview->setInsuredArray(m_insuredArray);
    preview->setInsuranceDic(std::make_shared<json>(*m_insuranceDic));
    if (subtypeContains("14"))
        preview->setHouseModel(m_houseModel);
    pushScreen(preview);
}

void GuaranteeOrderViewController::handleBuyInsuranceAction()
{
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void GuaranteeOrderViewController::handlePurchaseAction()
{
    cancleEdit();
    if (m_placingOrder)
        return;
    // The dates the form holds now (the default period counts as chosen).
    const std::string start = m_startTimeView->contentText().value_or("");
    const std::string limit = dateText(NSCalendar::dateByAddingMonths(nowSeconds(), 3));
    if (compareDaysWithstartDate(start, limit) <= 0)
        return promptMessage("保险起期需为3个月之内");
    if (compareDaysWithstartDate(today(), start) <= 0)
        return showDateAlert();
    if (start == today() && !sameDayPurchase())
        return showDateAlert();
    if (!m_selectView->selectButton()->isSelected())
        return promptMessage("请阅读Halvorne保险投保说明");
    if (!planPriced())
        return promptMessage(kNoPriceText);
    if (!orderDataLimit())
        return;
    for (const auto& person : m_insuredArray)
        if (!ageLimit(*person))
            return;
    if (!currentPriceCents())
        return promptMessage(kNoTierText);
    if (subtypeContains("22"))
        return askHealthThen(&GuaranteeOrderViewController::requestSeverPlaceOrder);
    requestSeverPlaceOrder();
}

void GuaranteeOrderViewController::handleModifyInsuranceAction()
{
    if (m_placingOrder)
        return;
    if (!planPriced())
        return promptMessage(kNoPriceText);
    if (!orderDataLimit())
        return;
    for (const auto& person : m_insuredArray)
        if (!ageLimit(*person))
            return;
    if (subtypeContains("22"))
        return askHealthThen(&GuaranteeOrderViewController::requestSeverUpdateOrder);
    requestSeverUpdateOrder();
}

void GuaranteeOrderViewController::askHealthThen(void (GuaranteeOrderViewController::*next)())
{
    auto weak = weakSelf(this);
    RQAlertView::create()->showAlertHealthtoldClickBtn([weak, next](long answer) {
        auto self = weak.lock();
        if (!self)
            return;
        if (answer == 1)
            (self.get()->*next)();
        else if (answer == 0)
            self->showHealthRefusal();
    });
}

void GuaranteeOrderViewController::showHealthRefusal()
{
    auto page = ExchangeResultViewController::create();
    page->isSuccess = false;
    page->pageTitle = "支付结果";
    page->resultAlert = "很抱歉";
    page->resultDescrip =
        NSAttributedString("因为不满足被保险人健康告知书，您将无法投保该保险，如有疑问请联系客服" + serviceTelephone());
    page->returenType = 6;
    pushScreen(page);
}

GuaranteeOrderViewController::OrderValues GuaranteeOrderViewController::gatherValues()
{
    OrderValues values;
    const auto dataText = [this](const char* key) {
        return ModelMapping::textOf(m_dataDic.value(key, json())).value_or("");
    };
    values.startDate = dataText("startTime") + " 00:00:00";
    values.endDate = dataText("endTime") + " 23:59:59";
    json ids = json::array();
    for (const auto& person : m_insuredArray)
        ids.push_back(text(person->ID));
    values.insuredIds = ids.dump();
    values.copies = std::to_string(copies());
    if (subtypeContains("19")) {
        values.trivalline = m_tourismLineView ? m_tourismLineView->contentText().value_or("") : "";
        values.trivalno = m_tourismCodeView ? m_tourismCodeView->contentText().value_or("") : "";
    }
    if (m_randomView && !NXCommon::isBlankString(m_randomView->contentText()))
        values.random = *m_randomView->contentText();
    if (subtypeContains("15")) {
        values.flyTime = m_startTimeView->contentText().value_or("");
        values.flightNo = m_endTimeView->contentText().value_or("");
    }
    values.userId = AccountManager::getLoginUserId().value_or("");
    return values;
}

// The first problem of the holder, the persons, the property and the tour details, in the order
// of a creation or, with `forChange`, of a change; nothing when there is none.
const char* GuaranteeOrderViewController::holderAndPersonsProblem(const OrderValues& values, bool forChange)
{
    const std::shared_ptr<InsuredModel> first = m_insuredArray.empty() ? nullptr : m_insuredArray.front();
    const bool sameAsHolder = first && text(first->docNo) == holderValue(m_insuranceDic, "docNo") &&
                              text(first->name) == holderValue(m_insuranceDic, "name");
    const char* property = subtypeContains("14") && !m_houseModel ? "请填写房屋信息" : nullptr;
    const char* tour = subtypeContains("19") &&
                               (NXCommon::isBlankString(values.trivalline) || NXCommon::isBlankString(values.trivalno))
                           ? "请填写旅游信息"
                           : nullptr;
    const char* holderMatch = subtypeContains("20") && !sameAsHolder ? "被保险人应与投保人一致" : nullptr;
    const char* healthMatch =
        subtypeContains("22") && currentRole() != "3" && !sameAsHolder ? "被保险人应与投保人一致" : nullptr;
    const char* passport = nullptr;
    if (subtypeContains("21") && first) {
        if (text(first->docType) != "01")
            passport = "被保险人证件应为身份证";
        else if (NXCommon::isBlankString(first->passportcode))
            passport = "请完善被保险人护照信息";
    }
    const char* ordered[] = {property, holderMatch, healthMatch, passport, tour};
    const char* changeOrder[] = {tour, property, holderMatch, passport, healthMatch};
    for (const char* problem : forChange ? changeOrder : ordered)
        if (problem)
            return problem;
    if (!NXCommon::checkTelephone(holderValue(m_insuranceDic, "telephone")))
        return "请输入正确的手机号码";
    if (!NXCommon::isValidateEmail(holderValue(m_insuranceDic, "email")))
        return "请输入有效的邮箱";
    return nullptr;
}

std::optional<int64_t> GuaranteeOrderViewController::checkedPremium(bool forChange)
{
    if (m_placingOrder)
        return std::nullopt;
    if (const char* problem = holderAndPersonsProblem(gatherValues(), forChange)) {
        promptMessage(problem);
        return std::nullopt;
    }
    // The premium is the form's price now; the bar shows the same amount.
    const auto premium = currentPriceCents();
    refreshTotal();
    if (!premium)
        promptMessage(planPriced() ? kNoTierText : kNoPriceText);
    return premium;
}

void GuaranteeOrderViewController::requestSeverPlaceOrder()
{
    if (const auto premium = checkedPremium(false))
        createOrder(*premium);
}

void GuaranteeOrderViewController::createOrder(int64_t premium)
{
    const OrderValues values = gatherValues();
    GuaranteeOrderNetCore::AddOrderRequest request{.startDate = values.startDate,
                                                   .endDate = values.endDate,
                                                   .premium = GuaranteeOrderPricing::centsText(premium),
                                                   .trainNo = values.flightNo,
                                                   .userId = values.userId,
                                                   .phoneNo = holderValue(m_insuranceDic, "telephone"),
                                                   .customType = holderValue(m_insuranceDic, "insuredType"),
                                                   .productPlanId = m_planId,
                                                   .policyUserIdJson = values.insuredIds,
                                                   .reserved1 = m_planName,
                                                   .count = values.copies,
                                                   .flyTime = values.flyTime,
                                                   .trivalline = values.trivalline,
                                                   .trivalno = values.trivalno,
                                                   .random = values.random};
    fillCommonFields(request, m_insuranceDic, m_houseModel);
    // An earlier unpaid order of this form is replaced only once the new one exists, so a failed
    // creation loses nothing. A buy-again form keeps the order it copies.
    const std::string previous =
        m_orderType != GuaranteeOrderTypeBuyAgain && !NXCommon::isBlankString(m_docNo) ? m_docNo : std::string();
    m_placingOrder = true;
    showLoading();
    auto self = weakSelf(this).lock();
    GuaranteeOrderNetCore::requestAddOrderWithStartDate(
        request, [self, previous](const json& order) { self->orderCreated(order, previous); },
        [self](const std::string& message) { self->orderFailed(message); });
}

void GuaranteeOrderViewController::orderCreated(const json& order, const std::string& previous)
{
    m_placingOrder = false;
    hideLoading();
    m_docNo = ModelMapping::textOf(order.value("policyNo", json())).value_or("");
    if (!previous.empty())
        GuaranteeOrderNetCore::batchDelteOrderIDs({previous}, nullptr, [previous](long, const std::string& message) {
            NSLog("The replaced order " + previous + " stays: " + message);
        });
    auto payment = std::make_shared<PaymentDetailModel>();
    const auto price =
        GuaranteeOrderPricing::centsFromText(ModelMapping::textOf(order.value("price", json())).value_or(""));
    payment->insuranceAmountPrice = GuaranteeOrderPricing::centsText(price.value_or(0));
    payment->orderNum = m_docNo;
    payment->insuranceCount = std::to_string(m_insuredArray.size());
    payment->num = std::to_string(copies());
    payment->insuranceName = text(m_insuranceModel->productname);
    payment->insuranceImage = text(m_insuranceModel->productimage);
    payment->insuranceType = text(m_insuranceModel->producttypename);
    payment->isFromOrder = true;
    if (auto screen = ScreenRoutes::open("PayForInsuranceOrderViewController", payment))
        pushScreen(screen);
}

void GuaranteeOrderViewController::orderFailed(const std::string& message)
{
    m_placingOrder = false;
    hideLoading();
    promptMessage(message);
}

void GuaranteeOrderViewController::requestSeverUpdateOrder()
{
    const auto premium = checkedPremium(true);
    if (!premium)
        return;
    const OrderValues values = gatherValues();
    GuaranteeOrderNetCore::UpdateOrderRequest request{.userid = values.userId,
                                                      .policyNo = m_docNo,
                                                      .startDate = values.startDate,
                                                      .endDate = values.endDate,
                                                      .premium = GuaranteeOrderPricing::centsText(*premium),
                                                      .trainNo = values.flightNo,
                                                      .customerType = holderValue(m_insuranceDic, "insuredType"),
                                                      .policyUserIdsJson = values.insuredIds,
                                                      .count = values.copies,
                                                      .flyTime = values.flyTime,
                                                      .trivalline = values.trivalline,
                                                      .trivalno = values.trivalno,
                                                      .random = values.random};
    fillCommonFields(request, m_insuranceDic, m_houseModel);
    m_placingOrder = true;
    auto self = weakSelf(this).lock();
    GuaranteeOrderNetCore::updateOrderWithUserid(
        request,
        [self] {
            self->m_placingOrder = false;
            if (auto delegate = self->m_delegate.lock())
                delegate->refreshGuaranteeOrderList();
            if (auto navigation = self->navigationController())
                navigation->popViewControllerAnimated(true);
        },
        [self](long, const std::string& message) {
            self->m_placingOrder = false;
            self->promptMessage(message);
        });
}

void GuaranteeOrderViewController::reloadInsuredInfoDic(const json& insuredInfoDic, const Persons&)
{
    m_insureView->rightButton()->setSelected(true);
    m_insuranceDic = std::make_shared<json>(insuredInfoDic);
}

void GuaranteeOrderViewController::showDeclareView(const std::string& number)
{
    m_declareShowView = DeclareShowView::create(view()->bounds());
    auto page = GuaranteeWebViewController::create();
    const long which = std::strtol(number.c_str(), nullptr, 10);
    const InsuranceDetailModel product = m_insuranceModel.value_or(InsuranceDetailModel{});
    switch (which) {
    case 1:
        page->setTitleStr("投保声明");
        page->setHtmlStr(text(product.reserved3));
        break;
    case 2:
        page->setTitleStr("投保须知");
        page->setHtmlStr(text(product.notice));
        break;
    case 3:
        page->setTitleStr("产品条款");
        page->setHtmlStr(text(product.productclause));
        break;
    case 4:
        page->setTitleStr("客户告知书");
        page->setIsDic(true);
        break;
    default:
        return;
    }
    pushScreen(page);
}
