#pragma once

#include "NSNotificationCenter.h"
#include "UIGestureRecognizerDelegate.h"
#include "UITextFieldDelegate.h"
#include "catalogue/ProductPurchase.h"
#include "orderform/DeclareViewDelegate.h"
#include "orderform/GuaranteeAddInsureViewControllerDelegate.h"
#include "orderform/GuaranteeInsuredViewControllerDelegate.h"
#include "orderform/GuaranteeOrderForm.h"
#include "orderform/GuaranteeOrderViewControllerDelegate.h"
#include "orderform/HousingInformationViewControllerDelegate.h"
#include "orderform/OrderFormChecks.h"
#include "orderform/OrderNumViewDelegate.h"
#include "ui/BaseViewController.h"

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

// The insurance order form: a new order from the product detail, a change or a buy-again copy of
// an order, a read-only preview, and the paid, unpaid and surrendered orders of the order list.
// What the form holds and decides is `GuaranteeOrderForm` (product and plan, persons, period and
// price, submission); the screen builds the rows, shows the form in them and hands it the taps.
class GuaranteeOrderViewController : public BaseViewController,
                                     public OrderNumViewDelegate,
                                     public DeclareViewDelegate,
                                     public GuaranteeInsuredViewControllerDelegate,
                                     public GuaranteeAddInsureViewControllerDelegate,
                                     public UIGestureRecognizerDelegate,
                                     public UITextFieldDelegate,
                                     public HousingInformationViewControllerDelegate {
public:
    using Input = GuaranteeOrderForm::Input;
    static std::shared_ptr<GuaranteeOrderViewController> create(Input input);
    // A new order of the product and plan chosen on the product's detail screen.
    static std::shared_ptr<GuaranteeOrderViewController> create(const ProductPurchase& purchase);
    using Persons = GuaranteeOrderForm::Persons;

    explicit GuaranteeOrderViewController(std::shared_ptr<GuaranteeOrderForm> form);
    ~GuaranteeOrderViewController() override;

    // --- What the form was opened with.
    GuaranteeOrderType orderType() const { return m_form->orderType(); }
    const std::string& haveYi() const { return m_form->haveYi(); }
    const std::optional<InsuranceDetailModel>& insuranceModel() const { return m_form->insuranceModel(); }
    const std::string& planId() const { return m_form->planId(); }
    const std::string& planName() const { return m_form->planName(); }
    bool isOrderCenter() const { return m_form->isOrderCenter(); }
    void setDelegate(std::weak_ptr<GuaranteeOrderViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<GuaranteeOrderViewControllerDelegate> delegate() const { return m_delegate.lock(); }

    // --- For tests: the form's state and its bar.
    const Persons& insuredArray() const { return m_form->values().persons; }
    const std::optional<PolicyHolder>& holder() const { return m_form->values().holder; }
    const std::optional<ProvinceCityModel>& houseModel() const { return m_form->values().property; }
    const std::string& docNo() const { return m_form->docNo(); }
    bool isPlacingOrder() const { return m_form->isPlacingOrder(); }
    const std::shared_ptr<GuaranteeOrderView>& orderView() const { return m_orderView; }

    // Texts the form shows beyond those of its rows.
    static constexpr const char* kNoPriceText = OrderFormChecks::kNoPriceText;
    static constexpr const char* kNoTierText = OrderFormChecks::kNoTierText;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override
    {
        return NavigationBarStyle::theme(UIFont::systemFontOfSize(19));
    }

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

private:
    // Construction.
    void pushScreen(const std::shared_ptr<UIViewController>& screen);
    void setupSubviews();
    void setupDateRows(double top);
    void setupTypedRows();
    void setupSectionRows();
    void setupHeaderAndBar();
    void firstFilling();
    void layoutSections(double sectionHeight);
    std::shared_ptr<GuaranteeOrderInfoView> sectionRow(const std::string& title,
                                                       void (GuaranteeOrderViewController::*)());
    // Ends editing: an open keyboard closes.
    void cancleEdit();
    // Lays the form out with the plan section expanded (the preview).
    void show();
    void handleProjectAction();
    void handleInsureGesture();
    void handleInsuranceGesture();
    void houseInsuranceGesture();
    void keyboardWillHide();
    void requestPolicyHolder(const std::string& userId);
    void policyHolderLoaded(const std::optional<PolicyHolder>& holder);
    // Writes the values of an existing order into the rows.
    void reloadData();
    // The form's values into the rows.
    void showDates();
    void showCopies();
    void readTypedRows();
    bool agreed() const;
    bool tellProblem(OrderFormChecks::Step step);
    void tell(const OrderFormChecks::Problem& problem);
    // Price and period.
    void refreshTotal();
    void showDateAlert();
    void writeStartHint();
    void pushCalendar(bool forStart);
    void selectOrderNum();
    void handleStartTimeAcction();
    void handleEndTimeAction();
    void dateChosen(const GuaranteeOrderForm::DateChoice& choice);
    // Submission.
    void handlePreviewAction();
    void handleBuyInsuranceAction();
    void handlePurchaseAction();
    void handleModifyInsuranceAction();
    void requestSeverPlaceOrder();
    void requestSeverUpdateOrder();
    void askHealthThen(void (GuaranteeOrderViewController::*next)());
    void showHealthRefusal();
    void orderPlaced(const PlacedOrder& order);
    void orderChanged();

    std::shared_ptr<GuaranteeOrderForm> m_form;
    std::weak_ptr<GuaranteeOrderViewControllerDelegate> m_delegate;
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
