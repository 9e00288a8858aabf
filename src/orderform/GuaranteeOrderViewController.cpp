#include "orderform/GuaranteeOrderViewController.h"
#include "orderform/OrderFormScreenRoutes.h"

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
#include "common/AppKitSettings.h"
#include "common/ModelMapping.h"
#include "common/NXDates.h"
#include "common/NXScreens.h"
#include "common/NXText.h"
#include "net/NXNetworkCore.h"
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
#include "orderform/InsurancePaymentRequest.h"
#include "orderform/OrderDetailHeaderView.h"
#include "orderform/OrderFormRequests.h"
#include "orderform/OrderNumView.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/RQAlertView.h"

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
    return NXDates::dateToString(date, pattern);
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

} // namespace

// The form values start empty in every type, so that a form opened without its order reads as
// empty rather than failing.
GuaranteeOrderViewController::GuaranteeOrderViewController(long orderType)
    : m_orderType(orderType), m_mode(&OrderFormMode::of(orderType))
{
}

std::shared_ptr<GuaranteeOrderViewController> GuaranteeOrderViewController::create(Input input)
{
    auto form = std::make_shared<GuaranteeOrderViewController>(input.orderType);
    form->m_haveYi = std::move(input.haveYi);
    form->m_insuranceModel = std::move(input.insuranceModel);
    form->m_planId = std::move(input.planId);
    form->m_planName = std::move(input.planName);
    if (input.values)
        form->m_values = std::move(*input.values);
    form->m_isOrderCenter = input.isOrderCenter;
    if (input.orderDetail)
        form->guaranteeOrderInfoDictionary(std::move(*input.orderDetail));
    return form;
}

std::shared_ptr<GuaranteeOrderViewController> GuaranteeOrderViewController::create(const ProductPurchase& purchase)
{
    return create({.insuranceModel = purchase.product,
                   .planId = purchase.planId,
                   .planName = purchase.planName,
                   .haveYi = purchase.haveYi});
}

GuaranteeOrderViewController::~GuaranteeOrderViewController()
{
    if (m_keyboardObserver)
        NSNotificationCenter::defaultCenter().removeObserver(m_keyboardObserver);
}

void GuaranteeOrderViewController::guaranteeOrderInfoDictionary(GuaranteeOrderDetail detail)
{
    if (m_values.property)
        detail.values.property = m_values.property;
    m_values = std::move(detail.values);
    m_orderPrice = detail.price;
    m_planId = detail.planId;
    m_planName = detail.planName;
    m_docNo = detail.docNo;
    m_epolicyno = detail.epolicyno;
    m_insuranceModel = std::move(detail.insuranceModel);
}

// ---------------------------------------------------------------- product and plan

std::optional<UserRole> GuaranteeOrderViewController::currentRole()
{
    auto user = AccountManager::signedInUser();
    return user ? user->userRole() : std::nullopt;
}

// The plan that prices the order: the last chosen plan.
InsuranceDetailPlanModel* GuaranteeOrderViewController::pricingPlan()
{
    auto plans = OrderFormTraits::chosenPlans(m_insuranceModel, m_planId);
    return plans.empty() ? nullptr : plans.back();
}

OrderFormChecks::Context GuaranteeOrderViewController::checkContext()
{
    return {.traits = m_traits,
            .plan = pricingPlan(),
            .today = today(),
            .latestStart = dateText(NSCalendar::dateByAddingMonths(nowSeconds(), 3)),
            .agreed = m_selectView && m_selectView->selectButton()->isSelected(),
            .role = currentRole()};
}

// Shows the first problem of `step`, if any; true when there was one.
bool GuaranteeOrderViewController::tellProblem(OrderFormChecks::Step step)
{
    readTypedRows();
    const auto problem = OrderFormChecks::firstProblem(m_values, checkContext(), step);
    if (!problem)
        return false;
    if (problem->alert)
        showDateAlert();
    else
        promptMessage(problem->text);
    return true;
}

void GuaranteeOrderViewController::setStart(const std::string& date)
{
    m_values.start = date;
    m_startTimeView->setContentFieldText(date);
}

void GuaranteeOrderViewController::setEnd(const std::string& date)
{
    m_values.end = date;
    m_endTimeView->setContentFieldText(date);
}

void GuaranteeOrderViewController::setCopies(long copies)
{
    m_values.copies = std::max(1L, copies);
    m_orderNumView->contentLabel()->setText(std::to_string(m_values.copies) + "份");
}

// The rows typed into (the flight number, the tour, the referral code) into the values.
void GuaranteeOrderViewController::readTypedRows()
{
    if (!m_startTimeView)
        return;
    if (m_traits.flight)
        m_values.end = m_endTimeView->contentText().value_or("");
    if (m_tourismLineView)
        m_values.tourLine = m_tourismLineView->contentText().value_or("");
    if (m_tourismCodeView)
        m_values.tourCode = m_tourismCodeView->contentText().value_or("");
    if (m_randomView)
        m_values.random = m_randomView->contentText().value_or("");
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
    for (auto* plan : OrderFormTraits::chosenPlans(m_insuranceModel, m_planId))
        if (plan->agerange && !plan->agerange->empty())
            m_count = text(plan->agerange->front().purchaseAmount);
    if (m_insuranceModel && !m_insuranceModel->productsubtypeid)
        m_insuranceModel->productsubtypeid = "";
    m_traits = OrderFormTraits::of(m_insuranceModel, m_planId);
    setupSubviews();
    setupHeaderAndBar();
    firstFilling();
}

void GuaranteeOrderViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    setTitle(m_mode->title);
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
    const bool flight = m_traits.flight;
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
    if (m_traits.sameDayPurchase)
        m_startTimeView->pormptLab()->setText(kSameDayHint);
    m_scrollView->addSubview(m_startTimeView);
    m_scrollView->addSubview(m_endTimeView);
}

void GuaranteeOrderViewController::setupSubviews()
{
    const double W = DesignSpace::screenWidth();
    const double H = DesignSpace::screenHeight();
    const std::optional<UserRole> role = currentRole();

    m_scrollView = UIScrollView::create(CGRectMake(0, 0, W, H - kBarsHeight - y(50)));
    m_scrollView->setBackgroundColor(Palette::separatorGrey());
    view()->addSubview(m_scrollView);
    auto endEditing = UITapGestureRecognizer::create(weakAction(this, &GuaranteeOrderViewController::cancleEdit));
    endEditing->setDelegate(weakSelf(this));
    m_scrollView->addGestureRecognizer(endEditing);

    const bool detail = m_mode->showsHeader();
    m_headerView = OrderDetailHeaderView::create(CGRectMake(0, 0, W, detail ? y(40) : 0));
    m_headerView->setHidden(!detail);
    m_scrollView->addSubview(m_headerView);

    m_insuranceInfoView = InsuranceInfoView::create(CGRectMake(0, bottomOf(m_headerView) + y(10), W, y(120)));
    m_insuranceInfoView->setBackgroundColor(UIColor::whiteColor());
    if (m_insuranceModel)
        m_insuranceInfoView->setDetailModel(*m_insuranceModel);
    if (detail) {
        if (!NXText::isBlankString(m_epolicyno))
            m_insuranceInfoView->addOrderNum(m_epolicyno, true);
        else
            m_insuranceInfoView->addOrderNum(m_docNo, false);
    }
    m_scrollView->addSubview(m_insuranceInfoView);

    setupDateRows(bottomOf(m_insuranceInfoView) + y(10));

    m_orderNumView = GuaranteeOrderNumView::create(CGRectMake(0, bottomOf(m_endTimeView), W, y(50)));
    m_orderNumView->contentLabel()->setText("1份");
    m_scrollView->addSubview(m_orderNumView);
    if (m_traits.tourRows) {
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
    if (m_mode->canEdit && m_count != "1")
        m_orderNumView->addGestureRecognizer(
            UITapGestureRecognizer::create(weakAction(this, &GuaranteeOrderViewController::selectOrderNum)));

    auto* plan = pricingPlan();
    m_projectView = GuaranteeOrderNotesView::create(CGRectMake(0, bottomOf(m_orderNumView) + y(10), W, y(50)),
                                                    "产品方案", plan ? text(plan->productplan) : std::string());
    m_projectView->addTarget(weakAction(this, &GuaranteeOrderViewController::handleProjectAction));
    m_scrollView->addSubview(m_projectView);

    if (role == UserRole::PersonalTraveller) {
        m_randomView =
            GuaranteeView::create(CGRectMake(0, bottomOf(m_orderNumView), W, y(40)), "推荐码", "", false, false);
        m_randomView->contentField()->setDelegate(weakSelf(this));
        m_randomView->setCharacterLimit(20);
        m_scrollView->addSubview(m_randomView);
        auto hairline = UIView::create(CGRectMake(x(20), m_orderNumView->frame().size.height - 1, W - x(40),
                                                  0.5 * UIScreen::mainScreen().scale()));
        hairline->setBackgroundColor(Palette::separatorGrey());
        m_orderNumView->addSubview(hairline);
    }
    if (role == UserRole::Company && !m_values.holder) {
        auto user = AccountManager::signedInUser();
        m_values.holder = PolicyHolder{
            .insuredType = "2", .name = text(user->nickname), .docType = "13", .docNo = text(user->creditcode)};
    }

    m_insureView = sectionRow("投保人信息", &GuaranteeOrderViewController::handleInsureGesture);
    m_insureView->rightButton()->setSelected(role == UserRole::Company);
    m_insuranceView = sectionRow("被保险人信息", &GuaranteeOrderViewController::handleInsuranceGesture);
    if (m_traits.propertyRow)
        m_houseView = sectionRow("房屋信息", &GuaranteeOrderViewController::houseInsuranceGesture);
    m_selectView = DeclareView::create(CGRectMake(0, 0, W, kDeclareHeight));
    m_selectView->selectButton()->setSelected(true);
    m_selectView->setDelegate(weakSelf(this));
    m_selectView->selectButton()->setUserInteractionEnabled(m_mode->declarationEditable);
    m_scrollView->addSubview(m_selectView);
    layoutSections(y(50));

    m_orderView = GuaranteeOrderView::create(CGRectMake(0, H - y(50) - kBarsHeight, W, y(50)));
    view()->addSubview(m_orderView);

    if (!m_mode->canEdit) {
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
    switch (m_mode->bar) {
    case OrderFormBar::Hidden: {
        m_orderView->setHidden(true);
        m_scrollView->setFrame(CGRectMake(0, 0, DesignSpace::screenWidth(), DesignSpace::screenHeight() - kBarsHeight));
        const std::string amount = m_mode->headerPrice
                                       ? std::string(m_mode->headerPrice) + "¥" + m_orderPrice.value_or(Money()).text()
                                       : std::string();
        m_headerView->reloadDataWithLeftTitle(m_mode->headerState, amount);
        break;
    }
    case OrderFormBar::PurchaseAndPreview:
        m_orderView->purchaseAddTarget(weakAction(this, &GuaranteeOrderViewController::handlePurchaseAction));
        m_orderView->previewAddTarget(weakAction(this, &GuaranteeOrderViewController::handlePreviewAction));
        break;
    case OrderFormBar::Modify:
        m_orderView->modifyGuaranteeWithTarger(
            weakAction(this, &GuaranteeOrderViewController::handleModifyInsuranceAction));
        break;
    case OrderFormBar::Confirm:
        m_orderView->buyGuaranteeWithTarger(weakAction(this, &GuaranteeOrderViewController::handleBuyInsuranceAction));
        break;
    }
}

void GuaranteeOrderViewController::firstFilling()
{
    if (m_isOrderCenter) {
        // The card and the header show the order's own total.
        m_insuranceInfoView->setPriceLabelWithPrice(m_orderPrice.value_or(Money()));
        m_orderView->totalPrice(m_orderPrice.value_or(Money()).text());
        if (!m_mode->opensBlank)
            reloadData();
        return;
    }
    for (auto* plan : OrderFormTraits::chosenPlans(m_insuranceModel, m_planId))
        m_insuranceInfoView->showPlanPrice(*plan);
    refreshTotal();
    if (m_mode->fillsFromOrder) {
        reloadData();
        return;
    }
    if (AccountManager::loginStatus())
        if (auto userId = AccountManager::getLoginUserId())
            requestPolicyHolder(*userId);
    if (!m_traits.flight)
        writeDefaultPeriod();
}

void GuaranteeOrderViewController::writeDefaultPeriod()
{
    for (auto* plan : OrderFormTraits::chosenPlans(m_insuranceModel, m_planId)) {
        setStart(dateText(m_traits.sameDayPurchase ? nowSeconds() : NSCalendar::dateByAddingDays(nowSeconds(), 1)));
        if (auto fixed = OrderFormTraits::fixedPeriod(*plan))
            setEnd(daysAfter(m_values.start, *fixed - 1));
    }
}

void GuaranteeOrderViewController::requestPolicyHolder(const std::string& userId)
{
    GuaranteeOrderNetCore::requestPolicyHolderListWithUserid(
        userId, weakAction(this, &GuaranteeOrderViewController::policyHolderLoaded));
}

// A holder that cannot be fetched leaves the row as it is, without a word.
void GuaranteeOrderViewController::policyHolderLoaded(Expected<nlohmann::json> holder)
{
    if (holder && holder->is_object())
        reloadInsuredInfoDic(PolicyHolder::fromHolderReply(*holder), {});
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
    auto form = GuaranteeAddInsureViewController::create(
        {.holder = m_values.holder, .canEdit = m_mode->canEdit, .insuredType = currentRole() != UserRole::Company});
    form->setDelegate(weakSelf(this));
    pushScreen(form);
}

void GuaranteeOrderViewController::handleInsuranceGesture()
{
    cancleEdit();
    auto chooser = GuaranteeInsuredViewController::create({.canEdit = m_mode->canEdit,
                                                           .insuranceType = currentRole() != UserRole::Company,
                                                           .selectArray = m_values.persons,
                                                           .policyNo = m_docNo,
                                                           .isShowPassport = m_traits.passportRequired});
    chooser->setDelegate(weakSelf(this));
    pushScreen(chooser);
}

void GuaranteeOrderViewController::houseInsuranceGesture()
{
    cancleEdit();
    auto property = HousingInformationViewController::create(
        {.model = m_values.property ? std::make_shared<ProvinceCityModel>(*m_values.property) : nullptr,
         .isEdting = m_mode->canEdit});
    property->setDelegate(weakSelf(this));
    pushScreen(property);
}

void GuaranteeOrderViewController::housingInformationViewController(
    HousingInformationViewController*, const std::shared_ptr<ProvinceCityModel>& propertyLoctionModel)
{
    if (propertyLoctionModel)
        m_values.property = *propertyLoctionModel;
    else
        m_values.property.reset();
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

void GuaranteeOrderViewController::textFieldDidEndEditing(UITextField*)
{
    readTypedRows();
}

// ---------------------------------------------------------------- order detail

void GuaranteeOrderViewController::reloadData()
{
    setStart(m_values.start);
    setEnd(m_values.end);
    if (m_tourismLineView)
        m_tourismLineView->setContentFieldText(m_values.tourLine);
    if (m_tourismCodeView)
        m_tourismCodeView->setContentFieldText(m_values.tourCode);
    if (m_randomView)
        m_randomView->setContentFieldText(NXText::isBlankString(m_values.random) ? "" : m_values.random);

    m_insureView->rightButton()->setSelected(true);
    m_insuranceView->rightButton()->setSelected(true);
    m_insuranceView->setCountLabelText(std::to_string(m_values.persons.size()) + "人");
    if (m_traits.sameDayPurchase)
        m_startTimeView->pormptLab()->setText(today() == m_values.start ? kSameDayHint : kMidnightHint);
    setCopies(m_values.copies);

    if (m_mode->movesLockedStart && m_traits.startLocked)
        for (auto* plan : OrderFormTraits::chosenPlans(m_insuranceModel, m_planId)) {
            if (text(plan->srartdateisoptional) != "0")
                continue;
            setStart(dateText(NSCalendar::dateByAddingDays(nowSeconds(), 1)));
            const long maxDays = plan->timecosts && !plan->timecosts->empty()
                                     ? static_cast<long>(plan->timecosts->front().insurancemaxdays)
                                     : 1;
            setEnd(daysAfter(m_values.start, maxDays - 1));
        }
    // The bar shows what a purchase or change would send: the price of the form as it stands,
    // else the order's own total.
    if (m_mode->canEdit || m_mode->bar == OrderFormBar::Confirm) {
        if (currentPrice())
            refreshTotal();
        else if (m_orderPrice)
            m_orderView->totalPrice(m_orderPrice->text());
    }
    if (m_mode->bar == OrderFormBar::Confirm) {
        dispatch_after(0.5, dispatch_get_main_queue(), weakAction(this, &GuaranteeOrderViewController::show));
    }
}

// ---------------------------------------------------------------- price and period

std::optional<Money> GuaranteeOrderViewController::currentPrice()
{
    readTypedRows();
    return OrderFormChecks::price(m_values, checkContext());
}

// Writes the form's price into the bar; "0" while the form cannot be priced, so that no earlier
// total stays on show, and no amount at all for a plan whose fees cannot be read.
void GuaranteeOrderViewController::refreshTotal()
{
    if (!OrderFormChecks::planPriced(pricingPlan())) {
        m_orderView->totalPrice("");
        return;
    }
    if (m_values.persons.empty()) {
        m_orderView->totalPrice("0");
        return;
    }
    const auto price = currentPrice();
    m_orderView->totalPrice(price ? price->text() : "0");
    if (price && m_isOrderCenter)
        m_insuranceInfoView->setPriceLabelWithPrice(*price);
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
    setCopies(row + 1);
    if (m_values.start.empty() || m_values.end.empty() || m_values.persons.empty())
        return;
    refreshTotal();
}

void GuaranteeOrderViewController::selectInsuranceArray(const Persons& insured)
{
    m_insuranceView->rightButton()->setSelected(true);
    m_values.persons = insured;
    m_insuranceView->setCountLabelText(std::to_string(m_values.persons.size()) + "人");
    refreshTotal();
}

void GuaranteeOrderViewController::showDateAlert()
{
    NXScreens::showSystemAlertViewWithController(weakSelf(this).lock(), std::string("温馨提示"),
                                                 std::string("请选择正确的保险起止时间"), std::string("确定"), nullptr);
}

// The period's day count must lie between the smallest minimum and the greatest maximum of the
// chosen plans' tiers, and the end may not come before the start.
bool GuaranteeOrderViewController::periodAccepted(const std::string& start, const std::string& end) const
{
    const long days = GuaranteeOrderPricing::compareDays(start, end) - 1;
    return days >= 0 && days < m_traits.maxDays && days + 1 > m_traits.minDays - 1;
}

void GuaranteeOrderViewController::writeStartHint(const std::string& start)
{
    if (m_traits.sameDayPurchase)
        m_startTimeView->pormptLab()->setText(start == today() ? kSameDayHint : kMidnightHint);
}

void GuaranteeOrderViewController::pushCalendar(bool forStart)
{
    auto weak = weakSelf(this);
    auto chosen = [weak, forStart](const std::shared_ptr<CalendarDayModel>& day) {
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
    pushScreen(CalendarViewController::create(
        {.selectedDateString = m_startTimeView->contentField()->text(), .calendarblock = std::move(chosen)}));
}

void GuaranteeOrderViewController::handleStartTimeAcction()
{
    cancleEdit();
    if (m_traits.startLocked)
        return;
    pushCalendar(true);
}

void GuaranteeOrderViewController::handleEndTimeAction()
{
    cancleEdit();
    if (m_traits.startLocked)
        return;
    if (m_traits.fixedDays)
        return promptMessage("保险期间默认为" + std::to_string(*m_traits.fixedDays) + "天");
    pushCalendar(false);
}

void GuaranteeOrderViewController::startDateChosen(const std::string& date)
{
    if (m_traits.flight) {
        // The departure day: the order covers that one day.
        setStart(date);
        refreshTotal();
        return;
    }
    const std::string limit = dateText(NSCalendar::dateByAddingMonths(nowSeconds(), 3));
    if (GuaranteeOrderPricing::compareDays(date, limit) <= 0)
        return promptMessage("保险起期需为3个月之内");
    if (date == today() && !m_traits.sameDayPurchase)
        return showDateAlert();
    for (auto* plan : OrderFormTraits::chosenPlans(m_insuranceModel, m_planId)) {
        if (!plan->timecosts || plan->timecosts->empty())
            continue;
        setStart(date);
        if (auto fixed = OrderFormTraits::fixedPeriod(*plan)) {
            setEnd(daysAfter(date, *fixed - 1));
            refreshTotal();
        } else if (!m_values.end.empty()) {
            if (periodAccepted(date, m_values.end))
                refreshTotal();
            else
                showDateAlert();
        }
    }
    writeStartHint(date);
}

void GuaranteeOrderViewController::endDateChosen(const std::string& date)
{
    if (date == today() && !m_traits.sameDayPurchase)
        return showDateAlert();
    if (m_values.start.empty()) {
        setEnd(date);
        m_orderView->totalPrice("0");
        return;
    }
    if (!periodAccepted(m_values.start, date))
        return showDateAlert();
    setEnd(date);
    refreshTotal();
}

// ---------------------------------------------------------------- submission

void GuaranteeOrderViewController::handlePreviewAction()
{
    cancleEdit();
    readTypedRows();
    if (m_values.persons.empty())
        return promptMessage("请填写被保险人信息");
    if (!m_values.holder)
        return promptMessage("请填写投保人信息");
    if (m_traits.propertyRequired && !m_values.property)
        return promptMessage("请填写房屋信息");
    if (!m_insuranceModel)
        return;
    OrderFormValues shown = m_values;
    const std::string slashedToday = dateText(nowSeconds(), "yyyy/MM/dd");
    if (shown.start.empty())
        shown.start = slashedToday;
    if (shown.end.empty())
        shown.end = slashedToday;
    if (!m_traits.propertyRequired)
        shown.property.reset();
    m_insuranceModel->count = std::to_string(m_values.copies);

    pushScreen(GuaranteeOrderViewController::create({.orderType = GuaranteeOrderTypePreview,
                                                     .insuranceModel = *m_insuranceModel,
                                                     .planId = m_planId,
                                                     .planName = m_planName,
                                                     .values = std::move(shown)}));
}

void GuaranteeOrderViewController::handleBuyInsuranceAction()
{
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void GuaranteeOrderViewController::handlePurchaseAction()
{
    cancleEdit();
    if (m_placingOrder || tellProblem(OrderFormChecks::Step::Purchase))
        return;
    if (m_traits.healthQuestions)
        return askHealthThen(&GuaranteeOrderViewController::requestSeverPlaceOrder);
    requestSeverPlaceOrder();
}

void GuaranteeOrderViewController::handleModifyInsuranceAction()
{
    if (m_placingOrder || tellProblem(OrderFormChecks::Step::Change))
        return;
    if (m_traits.healthQuestions)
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
    pushScreen(ExchangeResultViewController::create(
        {.pageTitle = "支付结果",
         .isSuccess = false,
         .resultAlert = "很抱歉",
         .resultDescrip = NSAttributedString("因为不满足被保险人健康告知书，您将无法投保该保险，如有疑问请联系客服" +
                                             AppKitSettings::serviceTelephone()),
         .returenType = ExchangeResultReturn::ReturnRoot}));
}

void GuaranteeOrderViewController::requestSeverPlaceOrder()
{
    if (m_placingOrder || tellProblem(OrderFormChecks::Step::PlaceOrder))
        return;
    m_placingOrder = true;
    showLoading();
    // The unpaid order this form created before goes first, so that one unpaid order is left; a
    // buy-again form keeps the order it copies.
    if (!m_mode->replacesEarlierOrder || NXText::isBlankString(m_docNo))
        return createOrder();
    GuaranteeOrderNetCore::batchDelteOrderIDs({m_docNo},
                                              weakAction(this, &GuaranteeOrderViewController::earlierOrderDeleted));
}

void GuaranteeOrderViewController::earlierOrderDeleted(Expected<Done> deleted)
{
    deleted ? earlierOrderGone() : earlierOrderStays(deleted.error().localizedDescription);
}

void GuaranteeOrderViewController::earlierOrderGone()
{
    m_docNo.clear();
    createOrder();
}

// The earlier order was not deleted. One that is no longer unpaid (paid meanwhile, on another device
// or from the order list) or no longer there is left alone, and the new order is made; one still
// unpaid, or whose state cannot be learnt, stops the purchase with the deletion's text, and nothing
// is created.
void GuaranteeOrderViewController::earlierOrderStays(const std::string& text)
{
    GuaranteeOrderNetCore::requestOrderStateWithPolicyNo(
        m_docNo, weakAction(this, &GuaranteeOrderViewController::earlierOrderStateKnown, text));
}

void GuaranteeOrderViewController::earlierOrderStateKnown(const std::string& text, Expected<std::string> state)
{
    const bool stillUnpaid =
        state ? *state == "0" || state->empty() : state.error().domain != ServiceError::kServerDomain;
    stillUnpaid ? orderFailed(text) : earlierOrderGone();
}

void GuaranteeOrderViewController::createOrder()
{
    // The premium is the form's price now; the bar shows the same amount.
    refreshTotal();
    const auto premium = currentPrice();
    if (!premium)
        return orderFailed(kNoPriceText);
    const auto request = OrderFormRequests::addOrder(
        m_values, m_traits, *premium,
        {.planId = m_planId, .planName = m_planName, .userId = AccountManager::getLoginUserId().value_or("")});
    GuaranteeOrderNetCore::requestAddOrderWithStartDate(request,
                                                        weakAction(this, &GuaranteeOrderViewController::orderCreated));
}

void GuaranteeOrderViewController::orderCreated(Expected<PlacedOrder> order)
{
    if (!order) {
        // An order the server made though its reply cannot be read is this form's unpaid order all
        // the same: the next press deletes it before making another.
        const auto created = order.error().userInfo.find(PlacedOrder::kCreatedNumberKey);
        if (created != order.error().userInfo.end() && created->is_string())
            m_docNo = created->get<std::string>();
        return orderFailed(order.error().localizedDescription);
    }
    m_docNo = order->policyNo;
    m_placingOrder = false;
    hideLoading();
    openPayment(order->price);
}

void GuaranteeOrderViewController::openPayment(Money price)
{
    InsurancePaymentRequest payment;
    payment.policyNumber = m_docNo;
    payment.amount = price;
    payment.card.image = text(m_insuranceModel->productimage);
    payment.card.typeName = text(m_insuranceModel->producttypename);
    payment.card.name = text(m_insuranceModel->productname);
    payment.card.persons = std::to_string(m_values.persons.size());
    payment.card.copies = std::to_string(m_values.copies);
    payment.afterNewOrder = true;
    if (auto screen = ScreenRoutes::insurancePayment.open(payment))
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
    if (m_placingOrder || tellProblem(OrderFormChecks::Step::SendChange))
        return;
    refreshTotal();
    const auto request = OrderFormRequests::updateOrder(m_values, m_traits, *currentPrice(), m_docNo,
                                                        AccountManager::getLoginUserId().value_or(""));
    m_placingOrder = true;
    GuaranteeOrderNetCore::updateOrderWithUserid(request,
                                                 weakAction(this, &GuaranteeOrderViewController::orderChanged));
}

// The order list shows the changed order; the form closes. A refused change keeps the form.
void GuaranteeOrderViewController::orderChanged(Expected<Done> changed)
{
    m_placingOrder = false;
    if (!changed)
        return promptMessage(changed.error().localizedDescription);
    if (auto delegate = m_delegate.lock())
        delegate->refreshGuaranteeOrderList();
    popThisScreen();
}

void GuaranteeOrderViewController::reloadInsuredInfoDic(const PolicyHolder& holder, const Persons&)
{
    m_insureView->rightButton()->setSelected(true);
    m_values.holder = holder;
}

void GuaranteeOrderViewController::showDeclareView(const std::string& number)
{
    m_declareShowView = DeclareShowView::create(view()->bounds());
    const long which = std::strtol(number.c_str(), nullptr, 10);
    const InsuranceDetailModel product = m_insuranceModel.value_or(InsuranceDetailModel{});
    GuaranteeWebViewController::Input page;
    switch (which) {
    case 1:
        page = {.titleStr = "投保声明", .htmlStr = text(product.reserved3)};
        break;
    case 2:
        page = {.titleStr = "投保须知", .htmlStr = text(product.notice)};
        break;
    case 3:
        page = {.titleStr = "产品条款", .htmlStr = text(product.productclause)};
        break;
    case 4:
        page = {.titleStr = "客户告知书", .isDic = true};
        break;
    default:
        return;
    }
    pushScreen(GuaranteeWebViewController::create(std::move(page)));
}
