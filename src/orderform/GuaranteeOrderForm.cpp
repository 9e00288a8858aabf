/*
 * Holds an insurance order while it is filled in, prices it and sends it to the order service.
 * create() loads the product, plan and values and then works out m_traits, which the date, price
 * and preview rules read. Date choices change m_values; price() and problem() judge it against a
 * context built afresh. placeOrder() and sendChange() share the m_placingOrder flag, so one
 * submission runs at a time, and the reply handlers lower it before they call the answer. m_docNo
 * names the order that a change, a deletion or the payment refers to.
 */
#include "orderform/GuaranteeOrderForm.h"

#include "orderform/GuaranteeOrderNetCore.h"
#include "orderform/GuaranteeOrderPricing.h"
#include "orderform/OrderFormRequests.h"

#include "NSDateFormatter.h"
#include "NSRunLoop.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "common/NXDates.h"
#include "common/NXText.h"
#include "net/ServiceFailure.h"

#include <algorithm>

namespace {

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

std::string threeMonthsOn()
{
    return dateText(NSCalendar::dateByAddingMonths(nowSeconds(), 3));
}

// "yyyy-MM-dd" of `date` moved by whole calendar days.
std::string daysAfter(const std::string& date, long days)
{
    // Text that does not parse counts as time 0 instead of stopping the call. Moving "2024-03-01"
    // by 6 gives "2024-03-07".
    static const NSDateFormatter formatter("yyyy-MM-dd");
    const NSTimeInterval start = formatter.dateFromString(date).value_or(0);
    return dateText(NSCalendar::dateByAddingDays(start, static_cast<int>(days)));
}

std::string orEmpty(const std::optional<std::string>& value)
{
    return value.value_or("");
}

OrderFormChecks::Problem dateAlert()
{
    return {.text = OrderFormChecks::kDateText, .alert = true};
}

} // namespace

// The form values start empty in every type, so that a form opened without its order reads as
// empty rather than failing.
GuaranteeOrderForm::GuaranteeOrderForm(GuaranteeOrderType orderType)
    : m_orderType(orderType), m_mode(&OrderFormMode::of(orderType))
{
}

std::shared_ptr<GuaranteeOrderForm> GuaranteeOrderForm::create(Input input)
{
    auto form = std::make_shared<GuaranteeOrderForm>(input.orderType);
    form->m_haveYi = std::move(input.haveYi);
    form->m_insuranceModel = std::move(input.insuranceModel);
    form->m_planId = std::move(input.planId);
    form->m_planName = std::move(input.planName);
    if (input.values)
        form->m_values = std::move(*input.values);
    form->m_isOrderCenter = input.isOrderCenter;
    // The detail is taken after the input's values because it replaces them, all but the property,
    // and before the steps below because it brings its own product and plan.
    if (input.orderDetail)
        form->takeOrderDetail(std::move(*input.orderDetail));
    for (auto* plan : form->chosenPlans())
        if (plan->agerange && !plan->agerange->empty())
            form->m_count = orEmpty(plan->agerange->front().purchaseAmount);
    if (form->m_insuranceModel && !form->m_insuranceModel->productsubtypeid)
        form->m_insuranceModel->productsubtypeid = "";
    // Read from the final product and plan, so this stays the last step; m_traits is not worked
    // out again after create().
    form->m_traits = OrderFormTraits::of(form->m_insuranceModel, form->m_planId);
    return form;
}

void GuaranteeOrderForm::takeOrderDetail(GuaranteeOrderDetail detail)
{
    // A property handed in with the input's values outlives the order's own, so it is copied over
    // before m_values is replaced.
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

std::vector<InsuranceDetailPlanModel*> GuaranteeOrderForm::chosenPlans()
{
    return OrderFormTraits::chosenPlans(m_insuranceModel, m_planId);
}

InsuranceDetailPlanModel* GuaranteeOrderForm::pricingPlan()
{
    auto plans = chosenPlans();
    return plans.empty() ? nullptr : plans.back();
}

std::optional<UserRole> GuaranteeOrderForm::signedInRole()
{
    auto user = AccountManager::signedInUser();
    return user ? user->userRole() : std::nullopt;
}

// ---------------------------------------------------------------- persons

void GuaranteeOrderForm::takeCompanyAsHolder()
{
    // An empty role never equals Company, so past this test somebody is signed in and the user can
    // be read below.
    if (signedInRole() != UserRole::Company || m_values.holder)
        return;
    auto user = AccountManager::signedInUser();
    m_values.holder = PolicyHolder{
        .insuredType = "2", .name = orEmpty(user->nickname), .docType = "13", .docNo = orEmpty(user->creditcode)};
}

// ---------------------------------------------------------------- period and price

void GuaranteeOrderForm::setCopies(long copies)
{
    // A count of 0 or -2 becomes 1. Only the lower bound is kept here; count() gives the caller
    // the upper one.
    m_values.copies = std::max(1L, copies);
}

void GuaranteeOrderForm::writeDefaultPeriod()
{
    for (auto* plan : chosenPlans()) {
        m_values.start =
            dateText(m_traits.sameDayPurchase ? nowSeconds() : NSCalendar::dateByAddingDays(nowSeconds(), 1));
        // The first and last day both count, hence the 1 taken off: a fixed 7 days from 2024-05-02
        // end on 2024-05-08. A plan without a fixed period leaves the end as it was.
        if (auto fixed = OrderFormTraits::fixedPeriod(*plan))
            m_values.end = daysAfter(m_values.start, *fixed - 1);
    }
}

void GuaranteeOrderForm::moveLockedStart()
{
    if (!m_mode->movesLockedStart || !m_traits.startLocked)
        return;
    for (auto* plan : chosenPlans()) {
        if (orEmpty(plan->srartdateisoptional) != "0")
            continue;
        m_values.start = dateText(NSCalendar::dateByAddingDays(nowSeconds(), 1));
        // The first tier gives the longest period; without tiers it is 1 day and the end equals
        // the start. With 30 days a start of 2024-05-02 gives an end of 2024-05-31.
        const long maxDays = plan->timecosts && !plan->timecosts->empty()
                                 ? static_cast<long>(plan->timecosts->front().insurancemaxdays)
                                 : 1;
        m_values.end = daysAfter(m_values.start, maxDays - 1);
    }
}

// The period's day count must lie between the smallest minimum and the greatest maximum of the
// chosen plans' tiers, and the end may not come before the start.
bool GuaranteeOrderForm::periodAccepted(const std::string& start, const std::string& end) const
{
    // With c for what compareDays gives, the tests ask for c of at least 1, at least minDays and
    // at most maxDays. For limits of 3 and 7, c = 3 gives days = 2 and passes, while c = 8 gives
    // days = 7 and fails.
    const long days = GuaranteeOrderPricing::compareDays(start, end) - 1;
    return days >= 0 && days < m_traits.maxDays && days + 1 > m_traits.minDays - 1;
}

GuaranteeOrderForm::DateChoice GuaranteeOrderForm::chooseStart(const std::string& date)
{
    DateChoice choice;
    // A flight product keeps its flight number in m_values.end, so this branch leaves before the
    // code that would read or write the end as a date.
    if (m_traits.flight) {
        // The departure day: the order covers that one day.
        m_values.start = date;
        choice.repriced = true;
        return choice;
    }
    if (GuaranteeOrderPricing::compareDays(date, threeMonthsOn()) <= 0) {
        choice.problem = OrderFormChecks::Problem{.text = "保险起期需为3个月之内"};
        return choice;
    }
    if (date == today() && !m_traits.sameDayPurchase) {
        choice.problem = dateAlert();
        return choice;
    }
    for (auto* plan : chosenPlans()) {
        if (!plan->timecosts || plan->timecosts->empty())
            continue;
        // The start is stored before the period is judged: when periodAccepted then says no,
        // choice.problem is set while the new start and the old end both stay in the form.
        m_values.start = date;
        // A fixed period overwrites the end: 10 days from 2024-06-01 give 2024-06-10. Otherwise an
        // end already there is judged against the new start, and with no end yet there is neither
        // a new price nor a problem.
        if (auto fixed = OrderFormTraits::fixedPeriod(*plan)) {
            m_values.end = daysAfter(date, *fixed - 1);
            choice.endWritten = true;
            choice.repriced = true;
        } else if (!m_values.end.empty()) {
            if (periodAccepted(date, m_values.end))
                choice.repriced = true;
            else
                choice.problem = dateAlert();
        }
    }
    choice.hintChanged = true;
    return choice;
}

GuaranteeOrderForm::DateChoice GuaranteeOrderForm::chooseEnd(const std::string& date)
{
    DateChoice choice;
    if (date == today() && !m_traits.sameDayPurchase) {
        choice.problem = dateAlert();
        return choice;
    }
    // Both refusals come before the write, so a refused end leaves the old one in place. Without a
    // start there is no period to measure, and the pair is left for chooseStart to judge.
    if (!m_values.start.empty() && !periodAccepted(m_values.start, date)) {
        choice.problem = dateAlert();
        return choice;
    }
    m_values.end = date;
    choice.endWritten = true;
    // Without a start there is no price yet.
    choice.repriced = !m_values.start.empty();
    choice.totalCleared = m_values.start.empty();
    return choice;
}

std::optional<std::string> GuaranteeOrderForm::startHint() const
{
    if (!m_traits.sameDayPurchase)
        return std::nullopt;
    return m_values.start == today() ? kSameDayHint : kMidnightHint;
}

// Built anew for each question, so a form left open past midnight or a changed sign-in is judged
// by the day and role of the moment.
OrderFormChecks::Context GuaranteeOrderForm::checkContext(bool agreed)
{
    return {.traits = m_traits,
            .plan = pricingPlan(),
            .today = today(),
            .latestStart = threeMonthsOn(),
            .agreed = agreed,
            .role = signedInRole()};
}

std::optional<Money> GuaranteeOrderForm::price()
{
    return OrderFormChecks::price(m_values, checkContext(true));
}

// Makes the same two tests as total() and has to change with it. True still allows a total of "0",
// when no fee tier admits the period.
bool GuaranteeOrderForm::pricesValues()
{
    return OrderFormChecks::planPriced(pricingPlan()) && !m_values.persons.empty();
}

GuaranteeOrderForm::Total GuaranteeOrderForm::total()
{
    // Unreadable fees are tested first, so they show an empty text even while no person is listed.
    // The price is filled only when there is one, which tells a real amount from the "0" shown in
    // its absence.
    if (!OrderFormChecks::planPriced(pricingPlan()))
        return {"", std::nullopt};
    if (m_values.persons.empty())
        return {"0", std::nullopt};
    const auto shown = price();
    return {shown ? shown->text() : "0", shown};
}

// ---------------------------------------------------------------- submission

std::optional<OrderFormChecks::Problem> GuaranteeOrderForm::problem(OrderFormChecks::Step step, bool agreed)
{
    return OrderFormChecks::firstProblem(m_values, checkContext(agreed), step);
}

std::optional<std::string> GuaranteeOrderForm::previewProblem() const
{
    // The first gap found is the one reported. Missing dates are not asked for, as previewInput()
    // fills them with today.
    if (m_values.persons.empty())
        return "请填写被保险人信息";
    if (!m_values.holder)
        return "请填写投保人信息";
    if (m_traits.propertyRequired && !m_values.property)
        return "请填写房屋信息";
    return std::nullopt;
}

// The preview shows today for a date not chosen, and no property for a product that needs none.
GuaranteeOrderForm::Input GuaranteeOrderForm::previewInput()
{
    OrderFormValues shown = m_values;
    const std::string slashedToday = dateText(nowSeconds(), "yyyy/MM/dd");
    if (shown.start.empty())
        shown.start = slashedToday;
    if (shown.end.empty())
        shown.end = slashedToday;
    if (!m_traits.propertyRequired)
        shown.property.reset();
    // This writes to the form's own product, not to a copy: 3 copies leave the count "3" in
    // m_insuranceModel after the preview too.
    if (m_insuranceModel)
        m_insuranceModel->count = std::to_string(m_values.copies);
    return {.orderType = GuaranteeOrderType::Preview,
            .insuranceModel = m_insuranceModel,
            .planId = m_planId,
            .planName = m_planName,
            .values = std::move(shown)};
}

bool GuaranteeOrderForm::placeOrder(ServiceAnswer<PlacedOrder> answer)
{
    if (m_placingOrder)
        return false;
    // Raised before the first call and lowered by whichever step ends the attempt; a new way out
    // that forgets it would block later orders and changes.
    m_placingOrder = true;
    // The unpaid order this form created before goes first, so that one unpaid order is left.
    if (!m_mode->replacesEarlierOrder || NXText::isBlankString(m_docNo)) {
        // Without a price createOrder answers at once, so the answer can run before this returns
        // true.
        createOrder(std::move(answer));
        return true;
    }
    GuaranteeOrderNetCore::deleteUnpaidOrder(
        m_docNo, weakAction(this, &GuaranteeOrderForm::earlierOrderDeleted, std::move(answer)));
    return true;
}

// An earlier order that could not be deleted (paid meanwhile, on another device or from the order
// list, or refused for any other reason) stops the purchase with the deletion's failure: nothing is
// created, so one cover is never sold twice.
void GuaranteeOrderForm::earlierOrderDeleted(ServiceAnswer<PlacedOrder> answer, Expected<Done> deleted)
{
    if (deleted) {
        // Forgotten before the new order is made: if the creation fails, the next press must not
        // try to delete an order that is already gone.
        m_docNo.clear();
        return createOrder(std::move(answer));
    }
    m_placingOrder = false;
    if (answer)
        answer(deleted.error());
}

void GuaranteeOrderForm::createOrder(ServiceAnswer<PlacedOrder> answer)
{
    // The price is worked out only now, after any deletion, so the premium fits the values sent
    // and not those at the time of the press.
    const auto premium = price();
    if (!premium) {
        m_placingOrder = false;
        if (answer)
            answer(ServiceError::notSent(OrderFormChecks::kNoPriceText));
        return;
    }
    const auto request = OrderFormRequests::addOrder(
        m_values, m_traits, *premium,
        {.planId = m_planId, .planName = m_planName, .userId = AccountManager::getLoginUserId().value_or("")});
    GuaranteeOrderNetCore::requestAddOrderWithStartDate(
        request, weakAction(this, &GuaranteeOrderForm::orderCreated, std::move(answer)));
}

void GuaranteeOrderForm::orderCreated(const ServiceAnswer<PlacedOrder>& answer, Expected<PlacedOrder> order)
{
    if (order) {
        m_docNo = order->policyNo;
    } else {
        // An order the server made though its reply cannot be read is this form's unpaid order all
        // the same: the next press deletes it before making another.
        const auto created = order.error().userInfo.find(PlacedOrder::kCreatedNumberKey);
        // The type is tested because reading another JSON type as a string throws. Without a
        // number m_docNo keeps its value.
        if (created != order.error().userInfo.end() && created->is_string())
            m_docNo = created->get<std::string>();
    }
    m_placingOrder = false;
    if (answer)
        answer(std::move(order));
}

bool GuaranteeOrderForm::sendChange(ServiceAnswer<Done> answer)
{
    const auto premium = price();
    // In both refusals the answer is dropped uncalled, and the caller learns of them from the
    // false alone. The shared flag also keeps a change from overlapping a new order.
    if (m_placingOrder || !premium)
        return false;
    const auto request = OrderFormRequests::updateOrder(m_values, m_traits, *premium, m_docNo,
                                                        AccountManager::getLoginUserId().value_or(""));
    m_placingOrder = true;
    GuaranteeOrderNetCore::updateOrderWithUserid(
        request, weakAction(this, &GuaranteeOrderForm::orderChanged, std::move(answer)));
    return true;
}

void GuaranteeOrderForm::orderChanged(const ServiceAnswer<Done>& answer, Expected<Done> changed)
{
    m_placingOrder = false;
    if (answer)
        answer(std::move(changed));
}

// The amount is the caller's figure and is not worked out again, and the number is m_docNo, so an
// order must have been placed first. Without a product the card's image, type and name are empty.
InsurancePaymentRequest GuaranteeOrderForm::paymentRequest(Money price) const
{
    const InsuranceDetailModel product = m_insuranceModel.value_or(InsuranceDetailModel{});
    InsurancePaymentRequest payment;
    payment.policyNumber = m_docNo;
    payment.amount = price;
    payment.card.image = orEmpty(product.productimage);
    payment.card.typeName = orEmpty(product.producttypename);
    payment.card.name = orEmpty(product.productname);
    payment.card.persons = std::to_string(m_values.persons.size());
    payment.card.copies = std::to_string(m_values.copies);
    payment.afterNewOrder = true;
    return payment;
}
