#pragma once

#include "NSNotificationCenter.h"
#include "UIGestureRecognizerDelegate.h"
#include "UITextFieldDelegate.h"
#include "catalogue/InsuranceDetailModel.h"
#include "catalogue/ProductPurchase.h"
#include "orderform/DeclareViewDelegate.h"
#include "orderform/GuaranteeAddInsureViewControllerDelegate.h"
#include "orderform/GuaranteeInsuredViewControllerDelegate.h"
#include "orderform/GuaranteeOrderViewControllerDelegate.h"
#include "orderform/HousingInformationViewControllerDelegate.h"
#include "orderform/InsuredModel.h"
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
class UIScrollView;
struct InsuranceDetailPlanModel;

// The order form's seven order types.
enum GuaranteeOrderType : long {
    GuaranteeOrderTypePaidDetail = 0,
    GuaranteeOrderTypeUnpaidDetail = 1,
    GuaranteeOrderTypeSurrenderedDetail = 2,
    GuaranteeOrderTypeNew = 3,
    GuaranteeOrderTypeModify = 4,
    GuaranteeOrderTypePreview = 5,
    GuaranteeOrderTypeBuyAgain = 6,
};

// The insurance order form: a new order from the product detail, a change or a buy-again copy of
// an order, a read-only preview, and the paid, unpaid and surrendered orders of the order list.
// It builds its rows by order type, product subtype and the user's role, prices the order from
// the plan's fee tiers and age rules, keeps the period within the plan's limits, and creates or
// changes the order on the server.
class GuaranteeOrderViewController : public BaseViewController,
                                     public OrderNumViewDelegate,
                                     public DeclareViewDelegate,
                                     public GuaranteeInsuredViewControllerDelegate,
                                     public GuaranteeAddInsureViewControllerDelegate,
                                     public UIGestureRecognizerDelegate,
                                     public UITextFieldDelegate,
                                     public HousingInformationViewControllerDelegate {
public:
    static std::shared_ptr<GuaranteeOrderViewController> create(long orderType = kNewOrderType);
    // A new order of the product and plan chosen on the product's detail screen.
    static std::shared_ptr<GuaranteeOrderViewController> create(const ProductPurchase& purchase);
    static constexpr long kNewOrderType = GuaranteeOrderTypeNew;
    using Persons = std::vector<std::shared_ptr<InsuredModel>>;

    explicit GuaranteeOrderViewController(long orderType = kNewOrderType);
    ~GuaranteeOrderViewController() override;
    const char* typeName() const override { return "GuaranteeOrderViewController"; }

    // --- What the openers set before the push.
    long orderType() const { return m_orderType; }
    bool canEdit() const { return m_canEdit; }
    const std::string& haveYi() const { return m_haveYi; }
    void setHaveYi(const std::string& haveYi) { m_haveYi = haveYi; }
    const std::optional<InsuranceDetailModel>& insuranceModel() const { return m_insuranceModel; }
    void setInsuranceModel(const InsuranceDetailModel& model) { m_insuranceModel = model; }
    const std::string& planId() const { return m_planId; }
    void setPlanId(const std::string& planId) { m_planId = planId; }
    const std::string& planName() const { return m_planName; }
    void setPlanName(const std::string& planName) { m_planName = planName; }
    // An existing order shown from the order list: the card and bar show the order's own price.
    bool isOrderCenter() const { return m_isOrderCenter; }
    void setIsOrderCenter(bool isOrderCenter) { m_isOrderCenter = isOrderCenter; }
    // Rebuilds the form's models from an order's raw detail record.
    void guaranteeOrderInfoDictionary(const nlohmann::json& record);
    const nlohmann::json& orderRecord() const { return m_orderRecord; }
    void setDelegate(std::weak_ptr<GuaranteeOrderViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    // The preview's copies of the form.
    void setDataDic(const nlohmann::json& dataDic)
    {
        if (dataDic.is_object())
            m_dataDic = dataDic;
    }
    void setInsuredArray(Persons persons) { m_insuredArray = std::move(persons); }
    void setInsuranceDic(std::shared_ptr<nlohmann::json> holder) { m_insuranceDic = std::move(holder); }
    void setHouseModel(std::shared_ptr<ProvinceCityModel> house) { m_houseModel = std::move(house); }
    std::shared_ptr<GuaranteeOrderViewControllerDelegate> delegate() const { return m_delegate.lock(); }

    // --- The form's state.
    const nlohmann::json& dataDic() const { return m_dataDic; }
    const Persons& insuredArray() const { return m_insuredArray; }
    const std::shared_ptr<nlohmann::json>& insuranceDic() const { return m_insuranceDic; }
    const std::shared_ptr<ProvinceCityModel>& houseModel() const { return m_houseModel; }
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
    // Writes the models of an existing order into the rows.
    void reloadData();

    // --- Price and period.
    // The price of the form as it stands, in cents; nothing when no fee tier admits the period.
    std::optional<int64_t> currentPriceCents();
    bool ageLimit(InsuredModel& person);
    long compareYearsWithstartDate(const std::string& start, const std::string& end) const;
    long compareDaysWithstartDate(const std::string& start, const std::string& end) const;
    bool orderDataLimit();
    void selectOrderNum();
    void handleStartTimeAcction();
    void handleEndTimeAction();
    // What the calendar hands back (year, month, day).
    void startDateChosen(const std::string& date);
    void endDateChosen(const std::string& date);
    // The number of copies on the copies row.
    long copies() const;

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
    void reloadInsuredInfoDic(const nlohmann::json& insuredInfoDic, const Persons& insuredArr) override;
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
    const std::shared_ptr<GuaranteeView>& startTimeView() const { return m_startTimeView; }
    const std::shared_ptr<GuaranteeView>& endTimeView() const { return m_endTimeView; }
    const std::shared_ptr<GuaranteeView>& tourismLineView() const { return m_tourismLineView; }
    const std::shared_ptr<GuaranteeView>& tourismCodeView() const { return m_tourismCodeView; }
    const std::shared_ptr<GuaranteeView>& randomView() const { return m_randomView; }
    const std::shared_ptr<GuaranteeOrderNumView>& orderNumView() const { return m_orderNumView; }
    const std::shared_ptr<GuaranteeOrderNotesView>& projectView() const { return m_projectView; }
    const std::shared_ptr<GuaranteeOrderInfoView>& insureView() const { return m_insureView; }
    const std::shared_ptr<GuaranteeOrderInfoView>& insuranceView() const { return m_insuranceView; }
    const std::shared_ptr<GuaranteeOrderInfoView>& houseView() const { return m_houseView; }
    const std::shared_ptr<DeclareView>& selectView() const { return m_selectView; }
    const std::shared_ptr<GuaranteeOrderView>& orderView() const { return m_orderView; }

    // Texts the form shows beyond those of its rows.
    static constexpr const char* kNoPriceText = "该保障方案暂无价格，暂时无法投保";
    static constexpr const char* kNoTierText = "所选保险期间不在该方案的可投保天数内，请重新选择保险起止日期";

private:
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
    // Product and plan.
    std::string subtype() const;
    bool subtypeContains(const char* code) const;
    static std::string currentRole();
    std::vector<InsuranceDetailPlanModel*> chosenPlans();
    InsuranceDetailPlanModel* lastChosenPlan();
    bool sameDayPurchase();
    bool startLocked();
    bool planPriced();
    // Price and period.
    void refreshTotal();
    void showPriceOnCard(int64_t cents);
    std::optional<long> fixedPeriodDays(const InsuranceDetailPlanModel& plan) const;
    bool periodAccepted(const std::string& start, const std::string& end);
    void showDateAlert();
    void writeStartHint(const std::string& start);
    void pushCalendar(bool forStart);
    // Submission.
    struct OrderValues;
    OrderValues gatherValues();
    const char* holderAndPersonsProblem(const OrderValues& values, bool forChange);
    void askHealthThen(void (GuaranteeOrderViewController::*next)());
    void showHealthRefusal();
    // The premium to send once the holder, persons and details pass their checks; nothing (after
    // telling why) otherwise.
    std::optional<int64_t> checkedPremium(bool forChange);
    void createOrder(int64_t premium);
    void orderCreated(const nlohmann::json& order, const std::string& previousOrder);
    void orderFailed(const std::string& message);

    long m_orderType;
    bool m_canEdit = false;
    std::string m_haveYi;
    std::optional<InsuranceDetailModel> m_insuranceModel;
    std::string m_planId;
    std::string m_planName;
    bool m_isOrderCenter = false;
    nlohmann::json m_orderRecord;
    std::weak_ptr<GuaranteeOrderViewControllerDelegate> m_delegate;

    nlohmann::json m_dataDic;
    Persons m_insuredArray;
    std::shared_ptr<nlohmann::json> m_insuranceDic;
    std::shared_ptr<ProvinceCityModel> m_houseModel;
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
