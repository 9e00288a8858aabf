#pragma once

#include "UserRole.h"
#include "catalogue/InsuranceDetailModel.h"
#include "common/Money.h"
#include "net/ServiceAnswer.h"
#include "orderform/GuaranteeOrderDetail.h"
#include "orderform/InsurancePaymentRequest.h"
#include "orderform/OrderFormChecks.h"
#include "orderform/OrderFormMode.h"
#include "orderform/OrderFormTraits.h"
#include "orderform/OrderFormValues.h"
#include "orderform/PlacedOrder.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The insurance order form apart from its views: the product and plan it sells, the persons it
// covers, the period and the price they make, and the order's submission to the order service. The
// screen shows it and hands it what the person chose; a test can drive it alone.
class GuaranteeOrderForm : public std::enable_shared_from_this<GuaranteeOrderForm> {
public:
    // What a form starts from: its type; for a new order or a preview the product, its plan and the
    // "haveYi" flag (and for a preview the form's values); for an existing order its detail
    // and whether the order list opened it (the card and bar then show the order's own price).
    struct Input {
        GuaranteeOrderType orderType = GuaranteeOrderType::New;
        std::optional<InsuranceDetailModel> insuranceModel{};
        std::string planId{};
        std::string planName{};
        std::string haveYi{};
        std::optional<OrderFormValues> values{};
        std::optional<GuaranteeOrderDetail> orderDetail{};
        bool isOrderCenter = false;
    };
    using Persons = std::vector<std::shared_ptr<InsuredModel>>;

    static std::shared_ptr<GuaranteeOrderForm> create(Input input);
    explicit GuaranteeOrderForm(GuaranteeOrderType orderType);

    // --- Product and plan.
    GuaranteeOrderType orderType() const { return m_orderType; }
    const OrderFormMode& mode() const { return *m_mode; }
    const OrderFormTraits& traits() const { return m_traits; }
    const std::string& haveYi() const { return m_haveYi; }
    const std::optional<InsuranceDetailModel>& insuranceModel() const { return m_insuranceModel; }
    const std::string& planId() const { return m_planId; }
    const std::string& planName() const { return m_planName; }
    bool isOrderCenter() const { return m_isOrderCenter; }
    // An existing order's numbers and own total.
    const std::string& docNo() const { return m_docNo; }
    const std::string& epolicyno() const { return m_epolicyno; }
    const std::optional<Money>& orderPrice() const { return m_orderPrice; }
    // The most copies the plan sells, as its first age rule gives it ("1": one copy only).
    const std::string& count() const { return m_count; }
    std::vector<InsuranceDetailPlanModel*> chosenPlans();
    // The signed-in user's role; none when nobody is signed in.
    static std::optional<UserRole> signedInRole();
    // The plan that prices the order: the last chosen plan.
    InsuranceDetailPlanModel* pricingPlan();

    // --- Persons.
    const OrderFormValues& values() const { return m_values; }
    void setPersons(Persons persons) { m_values.persons = std::move(persons); }
    void setHolder(PolicyHolder holder) { m_values.holder = std::move(holder); }
    void setProperty(std::optional<ProvinceCityModel> property) { m_values.property = std::move(property); }
    // A company signed in holds the policy itself unless the form has a holder already.
    void takeCompanyAsHolder();
    // What the typed rows hold: the flight number (a flight product's end), the tour, the referral code.
    void setFlightNumber(std::string number) { m_values.end = std::move(number); }
    void setTourLine(std::string line) { m_values.tourLine = std::move(line); }
    void setTourCode(std::string code) { m_values.tourCode = std::move(code); }
    void setRandom(std::string code) { m_values.random = std::move(code); }

    // --- Period and price.
    void setStart(std::string date) { m_values.start = std::move(date); }
    void setEnd(std::string date) { m_values.end = std::move(date); }
    // At least one copy.
    void setCopies(long copies);
    // A new order's period: from tomorrow (today for a same-day plan), as long as a fixed period.
    void writeDefaultPeriod();
    // A change or a copy of an older order whose plan locks the start: from tomorrow, for the
    // plan's longest period.
    void moveLockedStart();
    // What a date picked on the calendar did: taken (and the price is to be shown again), or
    // refused with a toast or the dates alert.
    struct DateChoice {
        bool endWritten = false;   // the end was set too
        bool repriced = false;     // the price is to be shown again
        bool totalCleared = false; // the bar is to show "0"
        std::optional<OrderFormChecks::Problem> problem = {};
        bool hintChanged = false; // the start's hint is to be written again
    };
    DateChoice chooseStart(const std::string& date);
    DateChoice chooseEnd(const std::string& date);
    // The start row's hint for a same-day plan; none for other plans.
    std::optional<std::string> startHint() const;
    // The price of the form as it stands; nothing when no fee tier admits the period.
    std::optional<Money> price();
    // What the bar shows: the price; "0" while the form cannot be priced; no amount at all for a
    // plan whose fees cannot be read.
    struct Total {
        std::string text;
        std::optional<Money> price;
    };
    Total total();
    // Whether total() prices the values (a priced plan and persons to price).
    bool pricesValues();

    // --- Submission.
    // The first problem of `step`; `agreed` is the declaration's box.
    std::optional<OrderFormChecks::Problem> problem(OrderFormChecks::Step step, bool agreed);
    // What keeps the form from its preview, as a toast; the preview's own start otherwise.
    std::optional<std::string> previewProblem() const;
    Input previewInput();
    bool isPlacingOrder() const { return m_placingOrder; }
    // Places the order at the form's price, after deleting the unpaid order this form created
    // before (a buy-again form keeps the order it copies); a deletion that fails (the order was paid
    // meanwhile) answers its failure and creates nothing. The caller has checked the values. False,
    // and nothing sent, while an order is being placed.
    bool placeOrder(ServiceAnswer<PlacedOrder> answer);
    // Sends the change of an existing order at the form's price; false, and nothing sent, while one
    // is being sent or the form has no price.
    bool sendChange(ServiceAnswer<Done> answer);
    // What the payment screen is told of the order placed.
    InsurancePaymentRequest paymentRequest(Money price) const;

    static constexpr const char* kSameDayHint = "起保时间最早为支付时间加0.5小时";
    static constexpr const char* kMidnightHint = "当天00:00起";

private:
    void takeOrderDetail(GuaranteeOrderDetail detail);
    OrderFormChecks::Context checkContext(bool agreed);
    bool periodAccepted(const std::string& start, const std::string& end) const;
    void earlierOrderDeleted(ServiceAnswer<PlacedOrder> answer, Expected<Done> deleted);
    void createOrder(ServiceAnswer<PlacedOrder> answer);
    void orderCreated(const ServiceAnswer<PlacedOrder>& answer, Expected<PlacedOrder> order);
    void orderChanged(const ServiceAnswer<Done>& answer, Expected<Done> changed);

    GuaranteeOrderType m_orderType;
    const OrderFormMode* m_mode;
    OrderFormTraits m_traits;
    std::string m_haveYi;
    std::optional<InsuranceDetailModel> m_insuranceModel;
    std::string m_planId;
    std::string m_planName;
    bool m_isOrderCenter = false;
    OrderFormValues m_values;
    std::optional<Money> m_orderPrice;
    std::string m_docNo;
    std::string m_epolicyno;
    std::string m_count;
    bool m_placingOrder = false;
};
