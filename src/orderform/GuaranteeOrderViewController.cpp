/*
 * Runs the screen for an insurance order: it stacks the rows in a scroll view, moves values
 * between them and the form object, and answers taps on the rows and the bottom bar. m_form holds
 * the data and does the checks, prices and requests, while this class passes typed text to it and
 * shows what it returns. viewDidLoad builds the views, sets up the bar and then fills both. The
 * form's mode and traits decide which rows, hints and buttons appear. A purchase or change is
 * checked, may ask health questions, and is checked again before it is sent.
 */
#include "orderform/GuaranteeOrderViewController.h"
#include "orderform/OrderFormScreenRoutes.h"

#include "Dispatch.h"
#include "LinkLabel.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIKeyboard.h"
#include "UILabel.h"
#include "UINavigationController.h"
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
#include "common/NXScreens.h"
#include "common/NXText.h"
#include "orderform/DeclareShowView.h"
#include "orderform/DeclareView.h"
#include "orderform/GuaranteeOrderInfoView.h"
#include "orderform/GuaranteeOrderNetCore.h"
#include "orderform/GuaranteeOrderNotesView.h"
#include "orderform/GuaranteeOrderNumView.h"
#include "orderform/GuaranteeOrderView.h"
#include "orderform/GuaranteeView.h"
#include "orderform/OrderDetailHeaderView.h"
#include "orderform/OrderFormPages.h"
#include "orderform/OrderNumView.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"
#include "ui/RQAlertView.h"

#include <cmath>
#include <cstdlib>

using DesignSpace::y;

namespace {

constexpr double kDeclareHeight = 38;      // the declaration row, unscaled
constexpr double kKeyboardAllowance = 364; // a field's bottom must stay above H minus this

double bottomOf(const std::shared_ptr<UIView>& view)
{
    return CGRectGetMaxY(view->frame());
}

} // namespace

GuaranteeOrderViewController::GuaranteeOrderViewController(std::shared_ptr<GuaranteeOrderForm> form)
    : m_form(std::move(form))
{
}

std::shared_ptr<GuaranteeOrderViewController> GuaranteeOrderViewController::create(Input input)
{
    return std::make_shared<GuaranteeOrderViewController>(GuaranteeOrderForm::create(std::move(input)));
}

std::shared_ptr<GuaranteeOrderViewController> GuaranteeOrderViewController::create(const ProductPurchase& purchase)
{
    // Just the product, the plan and haveYi are passed on; the input's other fields keep their
    // defaults.
    return create({.insuranceModel = purchase.product,
                   .planId = purchase.planId,
                   .planName = purchase.planName,
                   .haveYi = purchase.haveYi});
}

GuaranteeOrderViewController::~GuaranteeOrderViewController()
{
    // The observer is registered in viewDidLoad, and a controller can be destroyed without its
    // view ever having loaded.
    if (m_keyboardObserver)
        NSNotificationCenter::defaultCenter().removeObserver(m_keyboardObserver);
}

// ---------------------------------------------------------------- the form's values in the rows

bool GuaranteeOrderViewController::agreed() const
{
    // False until setupSectionRows has made the declaration view, so a form that is not built yet
    // counts as not agreed.
    return m_selectView && m_selectView->selectButton()->isSelected();
}

// Shows the first problem of `step`, if any; true when there was one.
bool GuaranteeOrderViewController::tellProblem(OrderFormChecks::Step step)
{
    // Text in a field that is still being edited may not have reached the form, so the rows are
    // read before the check.
    readTypedRows();
    const auto problem = m_form->problem(step, agreed());
    if (problem)
        tell(*problem);
    return problem.has_value();
}

void GuaranteeOrderViewController::tell(const OrderFormChecks::Problem& problem)
{
    // An alert problem is shown with the fixed date text of showDateAlert, and its own text is not
    // used.
    if (problem.alert)
        showDateAlert();
    else
        promptMessage(problem.text);
}

void GuaranteeOrderViewController::showDates()
{
    m_startTimeView->setContentFieldText(m_form->values().start);
    m_endTimeView->setContentFieldText(m_form->values().end);
}

void GuaranteeOrderViewController::showCopies()
{
    m_orderNumView->contentLabel()->setText(std::to_string(m_form->values().copies) + "份");
}

// The rows typed into (the flight number, the tour, the referral code) into the form.
void GuaranteeOrderViewController::readTypedRows()
{
    // Before the rows exist the form keeps its values. An absent tour or referral row likewise
    // leaves its value alone, while a row that has no text writes an empty string.
    if (!m_startTimeView)
        return;
    // For a flight product m_endTimeView is the flight number field. For other products it shows
    // the end date, which comes from the form and is not read back here.
    if (m_form->traits().flight)
        m_form->setFlightNumber(m_endTimeView->contentText().value_or(""));
    if (m_tourismLineView)
        m_form->setTourLine(m_tourismLineView->contentText().value_or(""));
    if (m_tourismCodeView)
        m_form->setTourCode(m_tourismCodeView->contentText().value_or(""));
    if (m_randomView)
        m_form->setRandom(m_randomView->contentText().value_or(""));
}

// ---------------------------------------------------------------- construction

void GuaranteeOrderViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::clearColor());
    m_keyboardObserver = NSNotificationCenter::defaultCenter().addObserverForName(
        UIKeyboardWillHideNotification, nullptr, weakAction(this, &GuaranteeOrderViewController::keyboardWillHide));
    // This order is needed: setupHeaderAndBar changes views made by setupSubviews, and
    // firstFilling writes into the rows, the card and the bar.
    setupSubviews();
    setupHeaderAndBar();
    firstFilling();
}

void GuaranteeOrderViewController::keyboardWillHide()
{
    if (m_scrollView && m_selectView)
        m_scrollView->setContentSize(CGSizeMake(0, bottomOf(m_selectView)));
}

void GuaranteeOrderViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    setTitle(m_form->mode().title);
    addBackButton();
}

std::shared_ptr<GuaranteeOrderInfoView>
GuaranteeOrderViewController::sectionRow(const std::string& title, void (GuaranteeOrderViewController::*action)())
{
    // The top of 0 is a placeholder until layoutSections places the row. The scroll view must
    // exist before this is called.
    auto row = GuaranteeOrderInfoView::create(CGRectMake(0, 0, DesignSpace::screenWidth(), y(50)), title);
    auto tap = UITapGestureRecognizer::create(weakAction(this, action));
    // As the delegate, this controller gets to refuse touches for the tap in shouldReceiveTouch.
    tap->setDelegate(weakSelf(this));
    row->addGestureRecognizer(tap);
    m_scrollView->addSubview(row);
    return row;
}

void GuaranteeOrderViewController::setupDateRows(double top)
{
    const double W = DesignSpace::screenWidth();
    const bool flight = m_form->traits().flight;
    // A flight product reuses the two date rows: the first takes the departure time, the second a
    // typed flight number.
    m_startTimeView = GuaranteeView::create(CGRectMake(0, top, W, y(50)), flight ? "航班起飞时间" : "保险起期",
                                            flight ? "请输入航班起飞时间" : "请输入保险起期", true, true);
    m_startTimeView->addTarget(weakAction(this, &GuaranteeOrderViewController::handleStartTimeAcction));
    m_endTimeView =
        GuaranteeView::create(CGRectMake(0, bottomOf(m_startTimeView), W, y(50)), flight ? "航班号" : "保险止期",
                              flight ? "请输入航班号" : "请输入保险止期", true, !flight);
    // The midnight and end-of-day hints and the tap that opens the end calendar belong to an
    // insurance period; on a flight product the second row is typed into instead.
    if (!flight) {
        m_startTimeView->pormptLab()->setText(GuaranteeOrderForm::kMidnightHint);
        m_endTimeView->pormptLab()->setText("当天23:59:59止");
        m_endTimeView->addTarget(weakAction(this, &GuaranteeOrderViewController::handleEndTimeAction));
    }
    m_startTimeView->setCharacterLimit(20);
    m_endTimeView->setCharacterLimit(20);
    // Comes after the block above so that the same-day hint replaces the midnight one.
    if (m_form->traits().sameDayPurchase)
        m_startTimeView->pormptLab()->setText(GuaranteeOrderForm::kSameDayHint);
    m_scrollView->addSubview(m_startTimeView);
    m_scrollView->addSubview(m_endTimeView);
}

// The copies row, the tour rows of a tour product and the referral code of a personal traveller.
void GuaranteeOrderViewController::setupTypedRows()
{
    const double W = DesignSpace::screenWidth();
    // The copies row starts right under the date rows; on a tour product the two tour rows take
    // that place and it moves down. With y(n) equal to n and the dates ending at 300, the tour
    // rows end at 350 and 400 and the copies row spans 400 to 450.
    m_orderNumView = GuaranteeOrderNumView::create(CGRectMake(0, bottomOf(m_endTimeView), W, y(50)));
    m_orderNumView->contentLabel()->setText("1份");
    m_scrollView->addSubview(m_orderNumView);
    if (m_form->traits().tourRows) {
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
    // count() is text and is compared as text. With a count of 1 there is nothing to choose, so
    // the row gets no tap.
    if (m_form->mode().canEdit && m_form->count() != "1")
        m_orderNumView->addGestureRecognizer(
            UITapGestureRecognizer::create(weakAction(this, &GuaranteeOrderViewController::selectOrderNum)));

    auto* plan = m_form->pricingPlan();
    // A form without a pricing plan gets an empty note. The frame is provisional: layoutSections
    // moves the section, and puts it below the referral row when there is one.
    m_projectView = GuaranteeOrderNotesView::create(CGRectMake(0, bottomOf(m_orderNumView) + y(10), W, y(50)),
                                                    "产品方案", plan ? plan->productplan.value_or("") : std::string());
    m_projectView->addTarget(weakAction(this, &GuaranteeOrderViewController::handleProjectAction));
    m_scrollView->addSubview(m_projectView);

    // The referral row is y(40) high, not y(50), and sits between the copies row and the plan
    // section, so layoutSections measures from its bottom when it exists.
    if (GuaranteeOrderForm::signedInRole() == UserRole::PersonalTraveller) {
        m_randomView =
            GuaranteeView::create(CGRectMake(0, bottomOf(m_orderNumView), W, y(40)), "推荐码", "", false, false);
        m_randomView->contentField()->setDelegate(weakSelf(this));
        m_randomView->setCharacterLimit(20);
        m_scrollView->addSubview(m_randomView);
        m_orderNumView->addBottomHairline();
    }
}

// The holder, insured and property rows and the declaration.
void GuaranteeOrderViewController::setupSectionRows()
{
    const bool company = GuaranteeOrderForm::signedInRole() == UserRole::Company;
    m_form->takeCompanyAsHolder();
    m_insureView = sectionRow("投保人信息", &GuaranteeOrderViewController::handleInsureGesture);
    // A selected right button marks a row as filled in; for a holder who arrives later,
    // reloadInsuredInfoDic sets it.
    m_insureView->rightButton()->setSelected(company);
    m_insuranceView = sectionRow("被保险人信息", &GuaranteeOrderViewController::handleInsuranceGesture);
    if (m_form->traits().propertyRow)
        m_houseView = sectionRow("房屋信息", &GuaranteeOrderViewController::houseInsuranceGesture);
    m_selectView = DeclareView::create(CGRectMake(0, 0, DesignSpace::screenWidth(), kDeclareHeight));
    // Agreement is preselected, so agreed() holds from here on unless the user clears the button,
    // which takes a mode that lets the declaration be edited.
    m_selectView->selectButton()->setSelected(true);
    m_selectView->setDelegate(weakSelf(this));
    m_selectView->selectButton()->setUserInteractionEnabled(m_form->mode().declarationEditable);
    m_scrollView->addSubview(m_selectView);
    // Gives the section rows made above their first real positions, with the plan section
    // collapsed. It reads the copies, plan, holder, insured and declaration views, so it has to
    // come after all of them.
    layoutSections(y(50));
}

void GuaranteeOrderViewController::setupSubviews()
{
    const double W = DesignSpace::screenWidth();
    const double H = DesignSpace::screenHeight();

    // The scroll view ends exactly where the order bar below begins. On a 667 high screen with top
    // bars of 64 and y(50) equal to 50, it is 553 high and the bar spans 553 to 603 in view()
    // coordinates.
    m_scrollView = UIScrollView::create(CGRectMake(0, 0, W, H - Metrics::kTopBarsHeight - y(50)));
    m_scrollView->setBackgroundColor(Palette::separatorGrey());
    view()->addSubview(m_scrollView);
    // A tap in the scroll area ends editing, unless shouldReceiveTouch leaves the touch to a link.
    auto endEditing = UITapGestureRecognizer::create(weakAction(this, &GuaranteeOrderViewController::cancleEdit));
    endEditing->setDelegate(weakSelf(this));
    m_scrollView->addGestureRecognizer(endEditing);

    const bool detail = m_form->mode().showsHeader();
    // Without a header the view still exists with height 0, so the card can be placed from its
    // bottom in both cases: at y(10) without the header, at y(40) plus y(10) with it.
    m_headerView = OrderDetailHeaderView::create(CGRectMake(0, 0, W, detail ? y(40) : 0));
    m_headerView->setHidden(!detail);
    m_scrollView->addSubview(m_headerView);

    m_insuranceInfoView = InsuranceInfoView::create(CGRectMake(0, bottomOf(m_headerView) + y(10), W, y(120)));
    m_insuranceInfoView->setBackgroundColor(UIColor::whiteColor());
    if (m_form->insuranceModel())
        m_insuranceInfoView->setDetailModel(*m_form->insuranceModel());
    if (detail) {
        // A policy number is preferred; when it is blank the document number is shown, and the
        // flag tells the card which of the two it got.
        if (!NXText::isBlankString(m_form->epolicyno()))
            m_insuranceInfoView->addOrderNum(m_form->epolicyno(), true);
        else
            m_insuranceInfoView->addOrderNum(m_form->docNo(), false);
    }
    m_scrollView->addSubview(m_insuranceInfoView);

    setupDateRows(bottomOf(m_insuranceInfoView) + y(10));
    setupTypedRows();
    setupSectionRows();

    m_orderView = GuaranteeOrderView::create(CGRectMake(0, H - y(50) - Metrics::kTopBarsHeight, W, y(50)));
    view()->addSubview(m_orderView);

    if (!m_form->mode().canEdit) {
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
    // With y(n) equal to n, rows above ending at 400 and a sectionHeight of 50, the plan spans 410
    // to 460, the holder 470 to 520, the insured 530 to 580 and the property row 590 to 640. The
    // declaration follows without a gap, 640 to 678, or 580 to 618 when there is no property row.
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
    // The width of 0 rules out sideways scrolling. The height depends on sectionHeight, so it is
    // set again on each layout.
    m_scrollView->setContentSize(CGSizeMake(0, bottomOf(m_selectView)));
}

void GuaranteeOrderViewController::setupHeaderAndBar()
{
    const OrderFormMode& mode = m_form->mode();
    // The bar comes out of setupSubviews in its two-button form; Modify and Confirm turn it into
    // one wide button.
    switch (mode.bar) {
    case OrderFormBar::Hidden: {
        m_orderView->setHidden(true);
        // With the bar hidden, the scroll view takes back the y(50) strip that was set aside for
        // it.
        m_scrollView->setFrame(
            CGRectMake(0, 0, DesignSpace::screenWidth(), DesignSpace::screenHeight() - Metrics::kTopBarsHeight));
        // A mode without a price caption gets an empty amount; with a caption, a missing order
        // price is shown as a default Money.
        const std::string amount =
            mode.headerPrice ? std::string(mode.headerPrice) + "¥" + m_form->orderPrice().value_or(Money()).text()
                             : std::string();
        m_headerView->reloadDataWithLeftTitle(mode.headerState, amount);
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
    // There are three ways in. An order from the order list shows its own total and, unless the
    // mode opens blank, its data. A form filled from an order is priced and then shows that data.
    // Otherwise the holder is requested for the signed-in user and a default period is written.
    if (m_form->isOrderCenter()) {
        // The card and the header show the order's own total.
        const Money own = m_form->orderPrice().value_or(Money());
        m_insuranceInfoView->setPriceLabelWithPrice(own);
        m_orderView->totalPrice(own.text());
        if (!m_form->mode().opensBlank)
            reloadData();
        return;
    }
    for (auto* plan : m_form->chosenPlans())
        m_insuranceInfoView->showPlanPrice(*plan);
    refreshTotal();
    if (m_form->mode().fillsFromOrder) {
        reloadData();
        return;
    }
    // Without a login or a user id no request goes out, and the holder row waits for the user to
    // fill it in.
    if (AccountManager::loginStatus())
        if (auto userId = AccountManager::getLoginUserId())
            requestPolicyHolder(*userId);
    // A flight product has no insurance period to preset. For other products the period always
    // goes into the form, but it is shown only when a plan has been chosen.
    if (!m_form->traits().flight) {
        m_form->writeDefaultPeriod();
        if (!m_form->chosenPlans().empty())
            showDates();
    }
}

void GuaranteeOrderViewController::requestPolicyHolder(const std::string& userId)
{
    GuaranteeOrderNetCore::requestPolicyHolderListWithUserid(
        userId, ServiceCall::answer<std::optional<PolicyHolder>>(
                    weakAction(this, &GuaranteeOrderViewController::policyHolderLoaded), nullptr));
}

// A holder that cannot be fetched leaves the row as it is, without a word.
void GuaranteeOrderViewController::policyHolderLoaded(const std::optional<PolicyHolder>& holder)
{
    if (holder)
        reloadInsuredInfoDic(*holder, {});
}

void GuaranteeOrderViewController::cancleEdit()
{
    view()->endEditing(true);
}

void GuaranteeOrderViewController::handleProjectAction()
{
    // The button's selected state is the record of whether the section is open. It is flipped
    // first, then the rows are laid out again with the web view's measured height, rounded down,
    // or with y(50).
    const bool expanded = !m_projectView->expandButton()->isSelected();
    m_projectView->expandButton()->setSelected(expanded);
    layoutSections(expanded ? std::floor(GuaranteeOrderNotesView::viewHeightWithWebview(*m_projectView->webView()))
                            : y(50));
}

void GuaranteeOrderViewController::show()
{
    // Unlike handleProjectAction this does not toggle, so a section the user has already opened
    // stays open when the delayed call arrives.
    m_projectView->expandButton()->setSelected(true);
    layoutSections(std::floor(GuaranteeOrderNotesView::viewHeightWithWebview(*m_projectView->webView())));
}

void GuaranteeOrderViewController::pushScreen(const std::shared_ptr<UIViewController>& screen)
{
    // Without a navigation controller the screen is dropped and nothing opens.
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

void GuaranteeOrderViewController::handleInsureGesture()
{
    // Editing ends before the next page is built from m_form, so text typed in a tour or referral
    // field can reach the form through textFieldDidEndEditing first.
    cancleEdit();
    auto form = GuaranteeAddInsureViewController::create(OrderFormPages::holderForm(*m_form));
    form->setDelegate(weakSelf(this));
    pushScreen(form);
}

void GuaranteeOrderViewController::handleInsuranceGesture()
{
    cancleEdit();
    auto chooser = GuaranteeInsuredViewController::create(OrderFormPages::insuredChooser(*m_form));
    chooser->setDelegate(weakSelf(this));
    pushScreen(chooser);
}

void GuaranteeOrderViewController::houseInsuranceGesture()
{
    cancleEdit();
    auto form = HousingInformationViewController::create(OrderFormPages::propertyForm(*m_form));
    form->setDelegate(weakSelf(this));
    pushScreen(form);
}

void GuaranteeOrderViewController::housingInformationViewController(
    HousingInformationViewController*, const std::shared_ptr<ProvinceCityModel>& propertyLoctionModel)
{
    // The form gets its own copy of the model; a null pointer clears the stored property.
    m_form->setProperty(propertyLoctionModel ? std::optional<ProvinceCityModel>(*propertyLoctionModel) : std::nullopt);
}

bool GuaranteeOrderViewController::shouldReceiveTouch(UIGestureRecognizer*, UITouch* touch)
{
    // For a null view or one that is not a LinkLabel the cast gives null and the tap goes ahead.
    // Inside a LinkLabel a touch on a link is refused, which leaves it to the label.
    auto touched = touch ? touch->view() : nullptr;
    if (auto* label = dynamic_cast<LinkLabel*>(touched.get()))
        return !label->containsLinkAtPoint(touch->locationInView(label));
    return true;
}

void GuaranteeOrderViewController::textFieldDidBeginEditing(UITextField* textField)
{
    // The frame is converted to view() coordinates, so the current scroll position is already
    // counted. On a 667 high screen the limit is 667 - 364 = 303: a field ending at 350 scrolls
    // the content 47 further, and one ending at 303 stays put.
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
    const OrderFormValues& values = m_form->values();
    showDates();
    if (m_tourismLineView)
        m_tourismLineView->setContentFieldText(values.tourLine);
    if (m_tourismCodeView)
        m_tourismCodeView->setContentFieldText(values.tourCode);
    if (m_randomView)
        m_randomView->setContentFieldText(NXText::isBlankString(values.random) ? "" : values.random);

    // The order's data already names the holder and the insured, so both rows are marked as filled
    // in without a visit to their pages.
    m_insureView->rightButton()->setSelected(true);
    m_insuranceView->rightButton()->setSelected(true);
    m_insuranceView->setCountLabelText(std::to_string(values.persons.size()) + "人");
    writeStartHint();
    m_form->setCopies(values.copies);
    showCopies();
    // This can change the dates shown at the top of the method, so they are written to the rows
    // again after it.
    m_form->moveLockedStart();
    showDates();
    // The bar shows what a purchase or change would send: the price of the form as it stands,
    // else the order's own total.
    const OrderFormMode& mode = m_form->mode();
    // In other modes the bar keeps the total that firstFilling put there. Here the typed rows are
    // read first, because the price is asked of the form and not of the rows.
    if (mode.canEdit || mode.bar == OrderFormBar::Confirm) {
        readTypedRows();
        if (m_form->price())
            refreshTotal();
        else if (m_form->orderPrice())
            m_orderView->totalPrice(m_form->orderPrice()->text());
    }
    if (mode.bar == OrderFormBar::Confirm) {
        // The plan section opens half a second later: its height is measured from a web view,
        // which may not have laid out its content yet.
        dispatch_after(0.5, dispatch_get_main_queue(), weakAction(this, &GuaranteeOrderViewController::show));
    }
}

// ---------------------------------------------------------------- price and period

// Writes the form's price into the bar, and onto the card of an order opened from the order list.
void GuaranteeOrderViewController::refreshTotal()
{
    if (m_form->pricesValues())
        readTypedRows();
    // The bar takes the text whatever it is, and an empty one blanks the label. The card keeps its
    // old price when the total has none.
    const auto total = m_form->total();
    m_orderView->totalPrice(total.text);
    if (total.price && m_form->isOrderCenter())
        m_insuranceInfoView->setPriceLabelWithPrice(*total.price);
}

void GuaranteeOrderViewController::selectOrderNum()
{
    const double W = DesignSpace::screenWidth();
    const double H = DesignSpace::screenHeight();
    // The list is a child of view(), whose top lies below the top bars. Starting it at minus their
    // height, with the full screen height, makes it cover the whole screen. A count that is not a
    // number reaches it as 0.
    auto list = OrderNumView::create(CGRectMake(0, -Metrics::kTopBarsHeight, W, H),
                                     std::strtol(m_form->count().c_str(), nullptr, 10));
    list->setDelegate(weakSelf(this));
    view()->addSubview(list);
}

void GuaranteeOrderViewController::reloadselectedResult(long row)
{
    // Rows count from 0 and copies from 1, so picking row 2 sets 3 copies.
    m_form->setCopies(row + 1);
    showCopies();
    const OrderFormValues& values = m_form->values();
    // Until both dates and at least one insured person are present, the new count is kept and
    // shown but the total is left as it was.
    if (values.start.empty() || values.end.empty() || values.persons.empty())
        return;
    refreshTotal();
}

void GuaranteeOrderViewController::selectInsuranceArray(const Persons& insured)
{
    m_insuranceView->rightButton()->setSelected(true);
    // The persons must be in the form before refreshTotal, which takes its total from there.
    m_form->setPersons(insured);
    m_insuranceView->setCountLabelText(std::to_string(insured.size()) + "人");
    refreshTotal();
}

void GuaranteeOrderViewController::showDateAlert()
{
    NXScreens::showSystemAlertViewWithController(weakSelf(this).lock(), std::string("温馨提示"),
                                                 std::string(OrderFormChecks::kDateText), std::string("确定"), nullptr);
}

void GuaranteeOrderViewController::writeStartHint()
{
    // When the form has no hint, the text already under the row stays.
    if (auto hint = m_form->startHint())
        m_startTimeView->pormptLab()->setText(*hint);
}

void GuaranteeOrderViewController::pushCalendar(bool forStart)
{
    // The calendar keeps this block, so it captures a weak pointer and does not hold the form
    // alive; if the form is gone or the day is null, nothing happens. forStart is captured by
    // value and decides whether the date goes to chooseStart or chooseEnd.
    auto weak = weakSelf(this);
    auto chosen = [weak, forStart](const std::shared_ptr<CalendarDayModel>& day) {
        auto self = weak.lock();
        if (!self || !day)
            return;
        const std::string date = day->toString();
        self->dateChosen(forStart ? self->m_form->chooseStart(date) : self->m_form->chooseEnd(date));
    };
    pushScreen(CalendarViewController::create(
        {.selectedDateString = m_startTimeView->contentField()->text(), .calendarblock = std::move(chosen)}));
}

void GuaranteeOrderViewController::handleStartTimeAcction()
{
    cancleEdit();
    if (m_form->traits().startLocked)
        return;
    pushCalendar(true);
}

void GuaranteeOrderViewController::handleEndTimeAction()
{
    cancleEdit();
    // A locked start locks the end as well: neither row opens the calendar.
    if (m_form->traits().startLocked)
        return;
    // A fixed insurance length is explained in a message and no calendar opens; a value of 7 gives
    // "保险期间默认为7天".
    if (auto fixed = m_form->traits().fixedDays)
        return promptMessage("保险期间默认为" + std::to_string(*fixed) + "天");
    pushCalendar(false);
}

// A day picked on the calendar: the dates as the form took them, its price, and what it refused.
void GuaranteeOrderViewController::dateChosen(const GuaranteeOrderForm::DateChoice& choice)
{
    m_startTimeView->setContentFieldText(m_form->values().start);
    // A flight product's end row is the typed flight number: only a chosen end is written there.
    if (choice.endWritten)
        m_endTimeView->setContentFieldText(m_form->values().end);
    if (choice.repriced)
        refreshTotal();
    // Comes after the repricing, so a cleared total ends up as 0 when both flags are set. An empty
    // text here would blank the label instead.
    if (choice.totalCleared)
        m_orderView->totalPrice("0");
    if (choice.problem)
        tell(*choice.problem);
    if (choice.hintChanged)
        writeStartHint();
}

// ---------------------------------------------------------------- submission

void GuaranteeOrderViewController::handlePreviewAction()
{
    cancleEdit();
    readTypedRows();
    // The preview has its own check, apart from the steps that tellProblem uses. A form without a
    // product then stops without a message.
    if (auto problem = m_form->previewProblem())
        return promptMessage(*problem);
    if (!m_form->insuranceModel())
        return;
    // The preview is another instance of this class, and the mode of its own form decides its
    // title, rows and bar.
    pushScreen(GuaranteeOrderViewController::create(m_form->previewInput()));
}

void GuaranteeOrderViewController::handleBuyInsuranceAction()
{
    // Nothing is sent here; confirming returns to the screen beneath this one.
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void GuaranteeOrderViewController::handlePurchaseAction()
{
    cancleEdit();
    // isPlacingOrder() is tested first, so a second tap during a running request ends here without
    // a check or a message.
    if (m_form->isPlacingOrder() || tellProblem(OrderFormChecks::Step::Purchase))
        return;
    if (m_form->traits().healthQuestions)
        return askHealthThen(&GuaranteeOrderViewController::requestSeverPlaceOrder);
    requestSeverPlaceOrder();
}

void GuaranteeOrderViewController::handleModifyInsuranceAction()
{
    // A change follows the same path as a purchase with its own pair of steps: Change at the tap
    // and SendChange just before sending.
    if (m_form->isPlacingOrder() || tellProblem(OrderFormChecks::Step::Change))
        return;
    if (m_form->traits().healthQuestions)
        return askHealthThen(&GuaranteeOrderViewController::requestSeverUpdateOrder);
    requestSeverUpdateOrder();
}

void GuaranteeOrderViewController::askHealthThen(void (GuaranteeOrderViewController::*next)())
{
    // The alert may be answered after the form has closed, hence the weak pointer. Answer 1 runs
    // next, 0 opens the refusal page, and other values do nothing.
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
    pushScreen(ExchangeResultViewController::create(OrderFormPages::healthRefusal()));
}

// The premium is the form's price now; the bar shows the same amount.
void GuaranteeOrderViewController::requestSeverPlaceOrder()
{
    // Checked again under its own step, because the health questions can leave time between the
    // tap and this call. Without questions the two checks run back to back.
    if (m_form->isPlacingOrder() || tellProblem(OrderFormChecks::Step::PlaceOrder))
        return;
    showLoading();
    refreshTotal();
    m_form->placeOrder(answer<PlacedOrder>(weakAction(this, &GuaranteeOrderViewController::orderPlaced)));
}

void GuaranteeOrderViewController::orderPlaced(const PlacedOrder& order)
{
    hideLoading();
    // The payment request uses the price from the reply, not the amount in the bar. If the route
    // gives no screen, the user stays on the form.
    if (auto screen = ScreenRoutes::insurancePayment.open(m_form->paymentRequest(order.price)))
        pushScreen(screen);
}

void GuaranteeOrderViewController::requestSeverUpdateOrder()
{
    if (m_form->isPlacingOrder() || tellProblem(OrderFormChecks::Step::SendChange))
        return;
    // Refreshed before sending, so the bar shows the total of the form that goes out.
    refreshTotal();
    m_form->sendChange(promptingAnswer<Done>(weakAction(this, &GuaranteeOrderViewController::orderChanged)));
}

// The order list shows the changed order; the form closes. A refused change keeps the form.
void GuaranteeOrderViewController::orderChanged()
{
    // The delegate is held weakly: if it is gone, the refresh is skipped and the form still
    // closes.
    if (auto delegate = m_delegate.lock())
        delegate->refreshGuaranteeOrderList();
    popThisScreen();
}

void GuaranteeOrderViewController::reloadInsuredInfoDic(const PolicyHolder& holder, const Persons&)
{
    // Despite the name, this stores the holder. The second argument is ignored; insured persons
    // arrive through selectInsuranceArray.
    m_insureView->rightButton()->setSelected(true);
    m_form->setHolder(holder);
}

void GuaranteeOrderViewController::showDeclareView(const std::string& number)
{
    m_declareShowView = DeclareShowView::create(view()->bounds());
    // When there is no page for the number, nothing opens. A form without a product passes a
    // default-built model.
    if (auto page = OrderFormPages::declaration(number, m_form->insuranceModel().value_or(InsuranceDetailModel{})))
        pushScreen(GuaranteeWebViewController::create(std::move(*page)));
}
