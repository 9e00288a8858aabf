#pragma once

#include "NSNotificationCenter.h"
#include "UIGestureRecognizerDelegate.h"
#include "UITextFieldDelegate.h"
#include "UserRole.h"
#include "catalogue/InsuranceDetailModel.h"
#include "catalogue/ProductPurchase.h"
#include "orderform/DeclareViewDelegate.h"
#include "orderform/GuaranteeAddInsureViewControllerDelegate.h"
#include "orderform/GuaranteeInsuredViewControllerDelegate.h"
#include "orderform/GuaranteeOrderDetail.h"
#include "orderform/GuaranteeOrderViewControllerDelegate.h"
#include "orderform/HousingInformationViewControllerDelegate.h"
#include "orderform/InsuredModel.h"
#include "orderform/OrderFormChecks.h"
#include "orderform/OrderFormMode.h"
#include "orderform/OrderFormTraits.h"
#include "orderform/OrderFormValues.h"
#include "orderform/OrderNumViewDelegate.h"
#include "orderform/ProvinceCityModel.h"
#include "ui/BaseViewController.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DeclareShowView;
class DeclareView;
class GuaranteeOrderInfoView;
class GuaranteeOrderNotesView;
class GuaranteeOrderNumView;
class GuaranteeOrderView;
class GuaranteeView;
class InsuranceInfoView;
class OrderDetailHeaderView;
struct PlacedOrder;
class UIScrollView;
struct InsuranceDetailPlanModel;

// The insurance order form: a new order from the product detail, a change or a buy-again copy of
// an order, a read-only preview, and the paid, unpaid and surrendered orders of the order list.
// The order type's differences are one row of `OrderFormMode`, the product's are `OrderFormTraits`;
// what the person puts in is `OrderFormValues`, checked by `OrderFormChecks` and sent through
// `OrderFormRequests`. The screen builds the rows, keeps them and the values in step, and answers taps.
class GuaranteeOrderViewController : public BaseViewController,
                                     public OrderNumViewDelegate,
                                     public DeclareViewDelegate,
                                     public GuaranteeInsuredViewControllerDelegate,
                                     public GuaranteeAddInsureViewControllerDelegate,
                                     public UIGestureRecognizerDelegate,
                                     public UITextFieldDelegate,
                                     public HousingInformationViewControllerDelegate {
public:
    static constexpr long kNewOrderType = GuaranteeOrderTypeNew;
    // What a form starts from: its type; for a new order or a preview the product, its plan and the
    // "haveYi" flag (and for a preview the form's values); for an existing order its detail
    // and whether the order list opened it (the card and bar then show the order's own price).
    struct Input {
        long orderType = kNewOrderType;
        std::optional<InsuranceDetailModel> insuranceModel{};
        std::string planId{};
        std::string planName{};
        std::string haveYi{};
        std::optional<OrderFormValues> values{};
        std::optional<GuaranteeOrderDetail> orderDetail{};
        bool isOrderCenter = false;
    };
    static std::shared_ptr<GuaranteeOrderViewController> create(Input input);
    // A new order of the product and plan chosen on the product's detail screen.
    static std::shared_ptr<GuaranteeOrderViewController> create(const ProductPurchase& purchase);
    using Persons = std::vector<std::shared_ptr<InsuredModel>>;

    explicit GuaranteeOrderViewController(long orderType = kNewOrderType);
    ~GuaranteeOrderViewController() override;

    // --- What the form was opened with.
    long orderType() const { return m_orderType; }
    bool canEdit() const { return m_mode->canEdit; }
    const std::string& haveYi() const { return m_haveYi; }
    const std::optional<InsuranceDetailModel>& insuranceModel() const { return m_insuranceModel; }
    const std::string& planId() const { return m_planId; }
    const std::string& planName() const { return m_planName; }
    bool isOrderCenter() const { return m_isOrderCenter; }
    void setDelegate(std::weak_ptr<GuaranteeOrderViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<GuaranteeOrderViewControllerDelegate> delegate() const { return m_delegate.lock(); }

    // --- The form's state.
    const OrderFormValues& values() const { return m_values; }
    const Persons& insuredArray() const { return m_values.persons; }
    const std::optional<PolicyHolder>& holder() const { return m_values.holder; }
    const std::optional<ProvinceCityModel>& houseModel() const { return m_values.property; }
    const OrderFormTraits& traits() const { return m_traits; }
    const std::string& docNo() const { return m_docNo; }
    const std::string& epolicyno() const { return m_epolicyno; }
    const std::string& count() const { return m_count; }
    bool isPlacingOrder() const { return m_placingOrder; }

    // --- Construction.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Ends editing: an open keyboard closes.
    void cancleEdit();
    // Lays the form out with the plan section expanded (the preview).
    void show();
    void handleProjectAction();
    void handleInsureGesture();
    void handleInsuranceGesture();
    void houseInsuranceGesture();
    void requestPolicyHolder(const std::string& userId);
    void policyHolderLoaded(Expected<nlohmann::json> holder);
    // Writes the models of an existing order into the rows.
    void reloadData();

    // --- Price and period.
    // The price of the form as it stands; nothing when no fee tier admits the period.
    std::optional<Money> currentPrice();
    void selectOrderNum();
    void handleStartTimeAcction();
    void handleEndTimeAction();
    // What the calendar hands back (year, month, day).
    void startDateChosen(const std::string& date);
    void endDateChosen(const std::string& date);
    long copies() const { return m_values.copies; }

    // --- Submission.
    void handlePreviewAction();
    void handleBuyInsuranceAction();
    void handlePurchaseAction();
    void handleModifyInsuranceAction();
    void requestSeverPlaceOrder();
    void requestSeverUpdateOrder();

    // OrderNumViewDelegate
    void reloadselectedResult(long row) override;
    // GuaranteeInsuredViewControllerDelegate
    void selectInsuranceArray(const Persons& insured) override;
    // GuaranteeAddInsureViewControllerDelegate
    void reloadInsuredInfoDic(const PolicyHolder& holder, const Persons& insuredArr) override;
    // DeclareViewDelegate
    void showDeclareView(const std::string& number) override;
    // HousingInformationViewControllerDelegate
    void housingInformationViewController(HousingInformationViewController* controller,
                                          const std::shared_ptr<ProvinceCityModel>& propertyLoctionModel) override;
    // UIGestureRecognizerDelegate
    bool shouldReceiveTouch(UIGestureRecognizer* recognizer, UITouch* touch) override;
    // UITextFieldDelegate
    void textFieldDidBeginEditing(UITextField* textField) override;
    void textFieldDidEndEditing(UITextField* textField) override;

    // --- The rows (null where the order type, subtype or role has none).
    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<OrderDetailHeaderView>& headerView() const { return m_headerView; }
    const std::shared_ptr<InsuranceInfoView>& insuranceInfoView() const { return m_insuranceInfoView; }
    const std::shared_ptr<GuaranteeOrderNotesView>& projectView() const { return m_projectView; }
    const std::shared_ptr<GuaranteeOrderView>& orderView() const { return m_orderView; }

    // Texts the form shows beyond those of its rows.
    static constexpr const char* kNoPriceText = OrderFormChecks::kNoPriceText;
    static constexpr const char* kNoTierText = OrderFormChecks::kNoTierText;

private:
    // Takes the form's models from an order's detail.
    void guaranteeOrderInfoDictionary(GuaranteeOrderDetail detail);
    // Construction.
    void pushScreen(const std::shared_ptr<UIViewController>& screen);
    void setupSubviews();
    void setupDateRows(double top);
    void setupHeaderAndBar();
    void firstFilling();
    void writeDefaultPeriod();
    void layoutSections(double sectionHeight);
    std::shared_ptr<GuaranteeOrderInfoView> sectionRow(const std::string& title,
                                                       void (GuaranteeOrderViewController::*)());
    // Values and rows.
    void setStart(const std::string& date);
    void setEnd(const std::string& date);
    void setCopies(long copies);
    void readTypedRows();
    static std::optional<UserRole> currentRole();
    InsuranceDetailPlanModel* pricingPlan();
    OrderFormChecks::Context checkContext();
    bool tellProblem(OrderFormChecks::Step step);
    // Price and period.
    void refreshTotal();
    bool periodAccepted(const std::string& start, const std::string& end) const;
    void showDateAlert();
    void writeStartHint(const std::string& start);
    void pushCalendar(bool forStart);
    // Submission.
    void askHealthThen(void (GuaranteeOrderViewController::*next)());
    void showHealthRefusal();
    void earlierOrderDeleted(Expected<Done> deleted);
    void earlierOrderGone();
    void earlierOrderStays(const std::string& text);
    void earlierOrderStateKnown(const std::string& text, Expected<std::string> state);
    void createOrder();
    void orderCreated(Expected<PlacedOrder> order);
    void openPayment(Money price);
    void orderFailed(const std::string& message);
    void orderChanged(Expected<Done> changed);

    long m_orderType;
    const OrderFormMode* m_mode;
    OrderFormTraits m_traits;
    std::string m_haveYi;
    std::optional<InsuranceDetailModel> m_insuranceModel;
    std::string m_planId;
    std::string m_planName;
    bool m_isOrderCenter = false;
    std::weak_ptr<GuaranteeOrderViewControllerDelegate> m_delegate;

    OrderFormValues m_values;
    std::optional<Money> m_orderPrice; // an existing order's own total
    std::string m_docNo;
    std::string m_epolicyno;
    std::string m_count;
    bool m_placingOrder = false;
    NSNotificationCenter::ObserverToken m_keyboardObserver = 0;
    std::shared_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<OrderDetailHeaderView> m_headerView;
    std::shared_ptr<InsuranceInfoView> m_insuranceInfoView;
    std::shared_ptr<GuaranteeView> m_startTimeView;
    std::shared_ptr<GuaranteeView> m_endTimeView;
    std::shared_ptr<GuaranteeView> m_tourismLineView;
    std::shared_ptr<GuaranteeView> m_tourismCodeView;
    std::shared_ptr<GuaranteeView> m_randomView;
    std::shared_ptr<GuaranteeOrderNumView> m_orderNumView;
    std::shared_ptr<GuaranteeOrderNotesView> m_projectView;
    std::shared_ptr<GuaranteeOrderInfoView> m_insureView;
    std::shared_ptr<GuaranteeOrderInfoView> m_insuranceView;
    std::shared_ptr<GuaranteeOrderInfoView> m_houseView;
    std::shared_ptr<DeclareView> m_selectView;
    std::shared_ptr<GuaranteeOrderView> m_orderView;
    std::shared_ptr<DeclareShowView> m_declareShowView;
};
