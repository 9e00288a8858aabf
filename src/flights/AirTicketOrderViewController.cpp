/*
 * Runs the ticket order form for a new booking or an existing order, told apart by whether
 * m_orderModel is set. The factories fill the state before the view loads, and viewDidLoad builds
 * the title, table and bottom bar from it, then asks for the add-ons. In a new booking the rows
 * write into shared lists and members, values() gathers them, and TicketOrderRules turns them into
 * a problem or a total. Submitting creates the order, and its id opens the payment. An existing
 * order is drawn from its model, and the bar button leads to payment or to the refund request.
 */
#include "flights/AirTicketOrderViewController.h"

#include "flights/AirTicketGuaranteeCell.h"
#include "flights/AirTicketNetCore.h"
#include "flights/AirTicketOrderHeaderView.h"
#include "flights/ContactOrderCell.h"
#include "flights/ReviewContactCell.h"
#include "flights/SelectReceiptCell.h"
#include "flights/TicketOrderRules.h"
#include "flights/TripOrderCore.h"
#include "flights/TripOrderPayViewController.h"
#include "flights/TripOrderRefundResonCell.h"
#include "flights/TripOrderTopTitleView.h"
#include "flights/TripOrderViewController.h"

#include "NSIndexPath.h"
#include "NSNotificationCenter.h"
#include "UIAlertAction.h"
#include "UIAlertController.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITableView.h"
#include "UITextField.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"
#include "ui/PersonInfoShadeView.h"
#include "ui/ViewFactory.h"
#include "usercenter/SelectAddressController.h"
#include "usercenter/SelectPassengersController.h"

#include <algorithm>
#include <cmath>

using DesignSpace::x;
using DesignSpace::y;

// Both lists exist from construction on, so the rest of the form dereferences them without a null
// check. Later code changes their contents and keeps the pointers, because the add-on cell and the
// passenger screen are given the same lists.
AirTicketOrderViewController::AirTicketOrderViewController()
    : m_mode(TicketOrderMode::of(TicketOrderType::NewBooking)),
      m_contactArr(std::make_shared<std::vector<CommonVisitorInfoModel>>()),
      m_guaranteeArr(std::make_shared<std::vector<AirGuaranteeModel>>())
{
}

std::shared_ptr<AirTicketOrderViewController> AirTicketOrderViewController::create(TicketBooking booking)
{
    auto form = std::make_shared<AirTicketOrderViewController>();
    // A missing flight becomes an empty one, since the fares, the header and the running total all
    // dereference flightModel in a new booking.
    if (!booking.flightModel)
        booking.flightModel = std::make_shared<BookFlightModel>();
    form->m_mode = TicketOrderMode::of(TicketOrderType::NewBooking, booking.haveMeal);
    // The fares have to be worked out before the next line moves booking away, which leaves its
    // flightModel null.
    form->m_fares = TicketOrderRules::faresOf(*booking.flightModel, booking.seatModel);
    form->m_booking = std::move(booking);
    return form;
}

std::shared_ptr<AirTicketOrderViewController>
AirTicketOrderViewController::createForOrder(TicketOrderType orderType, std::shared_ptr<TripOrderModel> order)
{
    auto form = std::make_shared<AirTicketOrderViewController>();
    form->m_mode = TicketOrderMode::of(orderType);
    // A null order becomes an empty model, so m_orderModel is set on this path and the checks on
    // it select the existing-order branches.
    form->setOrderModel(order ? std::move(order) : std::make_shared<TripOrderModel>());
    return form;
}

// Copies into the form's own members what the title and the rows read. The flightModel of
// m_booking stays null here, so code that uses it must first make sure that m_orderModel is not
// set.
void AirTicketOrderViewController::setOrderModel(std::shared_ptr<TripOrderModel> order)
{
    m_orderModel = std::move(order);
    m_booking.fromCity = m_orderModel->orgcity;
    m_booking.toCity = m_orderModel->dstcity;
    m_booking.departure = m_orderModel->timelong;
    m_isReceipt = m_orderModel->isreimbursement;
    m_phoneStr = m_orderModel->contactphone;
    m_address = m_orderModel->mailingaddress;
}

// Turns the order's passengers into the type the review cell takes. Just the name and the three
// card fields are carried over, and the rest of each model keeps its defaults. The cell and its
// height are both computed from this result, so they agree on the passenger list.
std::vector<CommonVisitorInfoModel>
AirTicketOrderViewController::changecontactArrWith(const std::vector<FlightuserModel>& passengers)
{
    std::vector<CommonVisitorInfoModel> converted;
    for (const auto& passenger : passengers) {
        CommonVisitorInfoModel model;
        model.name = passenger.name;
        model.cardtype = passenger.cardtype;
        model.cardname = passenger.cardname;
        model.cardno = passenger.cardno;
        converted.push_back(std::move(model));
    }
    return converted;
}

// Gathers the form's input in one place, so that the total, the check and the order request work
// from the same fields. The order of the values has to match TicketOrderValues.
TicketOrderValues AirTicketOrderViewController::values() const
{
    return {*m_contactArr, m_phoneStr, m_isReceipt, m_address, *m_guaranteeArr};
}

NavigationBarStyle AirTicketOrderViewController::navigationBarStyle() const
{
    return NavigationBarStyle::theme();
}

void AirTicketOrderViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    layoutNavigation();
    // The layout comes before the request for add-ons, because takeGuarantees reloads m_tableView
    // and needs it to exist.
    layoutAllSubViews();
    getGuaranteeArr();
}

// Runs on the first showing and again on each return from the passenger, address or payment
// screen. The reload draws what those screens changed, and the total is worked out again because
// the number of passengers may differ. An existing order keeps the stored price set in
// createFootView.
void AirTicketOrderViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    addBackButton();
    m_tableView->reloadData();
    if (!m_orderModel)
        calculateTheTotalPrice();
}

void AirTicketOrderViewController::layoutNavigation()
{
    navigationItem()->setTitleView(
        ViewFactory::label(CGRectMake(0, 0, 150, 44),
                           LabelStyle{UIFont::systemFontOfSize(18), UIColor::whiteColor(), NSTextAlignment::Center, 1},
                           m_booking.fromCity + "-" + m_booking.toCity));
}

void AirTicketOrderViewController::layoutAllSubViews()
{
    const double W = DesignSpace::screenWidth();
    const double H = view()->frame().size.height - Metrics::kTopBarsHeight;
    const double bar = y(50);
    // Without extended edges the content starts below the navigation bar, so the frames here count
    // from 0 beneath it. This is also why H leaves out the height of the top bars.
    setEdgesForExtendedLayout(UIRectEdgeNone);
    view()->setBackgroundColor(Palette::separatorGrey());
    CGRect tableFrame = CGRectMake(0, 0, W, H - bar);
    // An existing order gives up a strip at the top for its state title and wins back the bottom
    // strip when no bar is shown. With H at 600 and bar at 50, a new booking's table runs from 0
    // to 550, an order with the bar from 50 to 550, and one without it from 50 to 600.
    if (m_orderModel) {
        tableFrame.origin.y = bar;
        tableFrame.size.height -= bar;
        if (!m_mode.barShown)
            tableFrame.size.height += bar;
    }
    m_tableView = UITableView::create(tableFrame, UITableViewStyle::Grouped);
    m_tableView->setDataSource(weakSelf(this));
    m_tableView->setDelegate(weakSelf(this));
    m_tableView->setBackgroundColor(UIColor::clearColor());
    // The refund reason cell is the one dequeued with an index path, which UITableView allows just
    // for registered identifiers. The other cells are created by hand when the dequeue returns
    // nothing.
    m_tableView->registerClass<TripOrderRefundResonCell>(TripOrderRefundResonCell::kIdentifier);
    m_tableView->setTableHeaderView(createTableHeadView());
    m_tableView->setTableFooterView(createTableFootView());
    view()->addSubview(m_tableView);
    // The bar is built even when the mode hides it, so m_totalPrice and m_footButton exist in each
    // mode and can be used without a null check.
    m_footView = createFootView();
    m_footView->setHidden(!m_mode.barShown);
    view()->addSubview(m_footView);
    if (m_orderModel) {
        // The title takes 40 of the 50 design units reserved above the table, which leaves a gap
        // of 10 between the two.
        m_topTitleView = TripOrderTopTitleView::create(CGRectMake(0, 0, W, y(40)));
        m_topTitleView->setOrderModel(*m_orderModel);
        view()->addSubview(m_topTitleView);
    }
}

std::shared_ptr<UIView> AirTicketOrderViewController::createTableHeadView()
{
    const double W = DesignSpace::screenWidth();
    m_headerView = AirTicketOrderHeaderView::create(CGRectMake(0, 0, W, AirTicketOrderHeaderView::shortHeight()));
    if (m_orderModel) {
        m_headerView->setOrderModel(*m_orderModel);
        return m_headerView;
    }
    // The header must have its tall frame before the models are set, since it shows the child
    // fares just when it is tall enough. An existing order returns earlier and keeps the short
    // height.
    if (m_fares.childrenAllowed)
        m_headerView->setFrame(CGRectMake(0, 0, W, AirTicketOrderHeaderView::tallHeight()));
    m_headerView->setFlightModel(*m_booking.flightModel);
    m_headerView->setSeatModel(m_booking.seatModel, m_fares.childFare);
    return m_headerView;
}

std::shared_ptr<UIView> AirTicketOrderViewController::createTableFootView()
{
    auto foot = UIView::create(CGRectMake(0, 0, DesignSpace::screenWidth(), y(65)));
    foot->setBackgroundColor(UIColor::clearColor());
    auto mark = UIImageView::createWithImage(UIImage::imageNamed("is_read_air"));
    mark->setFrame(CGRectMake(x(17), y(15), 12, 12));
    foot->addSubview(mark);
    foot->addSubview(ViewFactory::label(CGRectMake(x(34), y(15), x(90), 12),
                                        ViewFactory::bodyLabel(Palette::textSecondary(), 12), "我已阅读并同意"));
    auto notice = ViewFactory::button(CGRectMake(x(120), y(15) - 4, x(140), 20),
                                      ViewFactory::textButton("Travonix机票网上预定须知", Palette::themeBlue(), 12));
    // The name is read whole: the button widens to its title where 140 points do not hold it.
    CGRect frame = notice->frame();
    // The width is rounded up so that a fraction of a point does not cut the title. A title
    // measuring 151.2 points gets 152 where x(140) is smaller, and a shorter title leaves the
    // button at x(140).
    frame.size.width = std::max(frame.size.width, std::ceil(notice->sizeThatFits({0, frame.size.height}).width));
    notice->setFrame(frame);
    foot->addSubview(notice);
    return foot;
}

std::shared_ptr<UIView> AirTicketOrderViewController::createFootView()
{
    const double W = DesignSpace::screenWidth();
    const double bar = y(50);
    auto foot = UIView::create(CGRectMake(0, view()->frame().size.height - Metrics::kTopBarsHeight - bar, W, bar));
    foot->setBackgroundColor(UIColor::whiteColor());
    auto caption = ViewFactory::label(CGRectMake(x(14), 0, x(45), bar), ViewFactory::bodyLabel(Palette::textMain(), 14),
                                      m_mode.caption);
    foot->addSubview(caption);
    m_totalPrice =
        ViewFactory::label(CGRectMake(x(55), 0, x(100), bar), ViewFactory::bodyLabel(Palette::priceRed(), 14));
    foot->addSubview(m_totalPrice);
    auto style = ViewFactory::textButton(m_mode.button, UIColor::whiteColor(), m_mode.wholeBarButton ? 15 : 14);
    style.backgroundColor = Palette::themeBlue();
    // A whole-bar button covers the caption and the price, which are hidden below. Otherwise the
    // button takes the right 119 design units and leaves the rest to them.
    const CGRect buttonFrame =
        m_mode.wholeBarButton ? CGRectMake(0, 0, W, bar) : CGRectMake(W - x(119), 0, x(119), bar);
    // The action is chosen once, when the bar is built, so m_orderModel has to be set before the
    // view loads. Setting it later would leave the button creating a new order.
    m_footButton =
        ViewFactory::button(buttonFrame, style,
                            m_orderModel ? weakAction(this, &AirTicketOrderViewController::tripOrderBtnClick)
                                         : weakAction(this, &AirTicketOrderViewController::commitOrideBtnClick));
    foot->addSubview(m_footButton);
    // Just an existing order has its price at this point. In a new booking the label stays empty
    // until viewWillAppear works out the total.
    if (m_orderModel)
        m_totalPrice->setText("¥" + m_orderModel->totalprice.shortText());
    caption->setHidden(m_mode.wholeBarButton);
    m_totalPrice->setHidden(m_mode.wholeBarButton);
    return foot;
}

void AirTicketOrderViewController::getGuaranteeArr()
{
    AirTicketNetCore::requestAirGuaranteeList(weakAction(this, &AirTicketOrderViewController::takeGuarantees));
}

// A list that cannot be read shows no add-ons; any other failure leaves them as they were.
void AirTicketOrderViewController::takeGuarantees(Expected<std::vector<AirGuaranteeModel>> list)
{
    if (!list && !ServiceError::isUnreadableModel(list.error()))
        return;
    *m_guaranteeArr = list ? std::move(*list) : std::vector<AirGuaranteeModel>();
    // On an existing order, each add-on it bought is marked.
    if (m_orderModel)
        for (auto& addOn : *m_guaranteeArr)
            if (TicketOrderRules::boughtAddOn(*m_orderModel, addOn.ID))
                addOn.isSelect = false;
    // The height of the add-on row is computed from the list, so the table has to measure it again
    // once the list has changed.
    m_tableView->reloadData();
}

void AirTicketOrderViewController::calculateTheTotalPrice()
{
    // An existing order keeps its stored price, and it has no flightModel to write the total into.
    if (m_orderModel)
        return;
    const Money total = TicketOrderRules::total(values(), m_fares);
    // The total is kept in the flight model as well as on the label, because the order request and
    // the payment screen are given that model and no separate sum.
    m_booking.flightModel->totalPrice = total;
    m_totalPrice->setText("¥" + total.shortText());
}

// --- Submitting a new order

void AirTicketOrderViewController::commitOrideBtnClick()
{
    // One creation at a time.
    if (m_submitting)
        return;
    // A number still being typed is handed over before it is checked.
    view()->endEditing(true);
    // Read after editing has ended, because the phone field hands its number over through
    // contactPhoneBlock, which writes m_phoneStr.
    const TicketOrderValues current = values();
    // The first problem is shown alone and nothing is sent. m_submitting is still false here, so
    // the user can correct the form and tap again.
    if (auto problem = TicketOrderRules::firstProblem(current, m_fares)) {
        promptMessage(*problem);
        return;
    }
    // The request below takes the flight with its totalPrice, so the total has to be brought up to
    // date before the request is put together.
    calculateTheTotalPrice();
    TicketOrderRequest order{.userId = AccountManager::getLoginUserId().value_or(""),
                             .fromCity = m_booking.fromCity,
                             .toCity = m_booking.toCity,
                             .flight = *m_booking.flightModel,
                             .seat = m_booking.seatModel,
                             .values = current,
                             .fares = m_fares};
    // Set before the call, since orderCreated clears it. Setting it afterwards could block the
    // form for good if the answer came at once.
    m_submitting = true;
    showLoading();
    AirTicketNetCore::requestAddOrder(order, weakAction(this, &AirTicketOrderViewController::orderCreated));
}

void AirTicketOrderViewController::orderCreated(Expected<std::string> orderId)
{
    // The loading sign and the flag are cleared before the result is looked at, so a failed
    // attempt can be repeated.
    hideLoading();
    m_submitting = false;
    if (!orderId)
        return promptFailure(orderId.error());
    // The order made before from this form is replaced only once the new one exists.
    const std::string earlier = m_orderId;
    m_orderId = *orderId;
    // If a first submission made order A and the user comes back and submits again, getting B, A
    // is deleted and B is paid. On the first submission earlier is empty, and when the same id
    // comes back nothing is deleted. The deletion has no callback, so its outcome does not hold up
    // the payment.
    if (!earlier.empty() && earlier != *orderId)
        TripOrderCore::DeleteTripOrderWithOrderId(earlier, nullptr);
    pushToOrderPayController(*orderId);
}

// An existing order is paid from its model and orderId is ignored, which is why tripOrderBtnClick
// passes an empty one. A new booking needs the id together with the flight that holds the total.
void AirTicketOrderViewController::pushToOrderPayController(const std::string& orderId)
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    if (m_orderModel)
        navigation->pushViewController(TripOrderPayViewController::create(m_orderModel), true);
    else
        navigation->pushViewController(TripOrderPayViewController::create(m_booking.flightModel, orderId), true);
}

// The passenger screen gets the form's own list rather than a copy, so what it changes there is
// drawn and priced by viewWillAppear on return.
void AirTicketOrderViewController::pushTocontactController()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(SelectPassengersController::create(m_contactArr), true);
}

void AirTicketOrderViewController::pushSelectAddressController()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // The callback just stores the address, and the reload in viewWillAppear shows it on return.
    // It holds the form weakly, so a waiting address screen does not keep the form alive.
    navigation->pushViewController(SelectAddressController::create([weak = weakSelf(this)](const std::string& address) {
                                       if (auto self = weak.lock())
                                           self->m_address = address;
                                   }),
                                   true);
}

void AirTicketOrderViewController::removePassenger(long index)
{
    if (index < 0 || index >= static_cast<long>(m_contactArr->size()))
        return;
    // The passenger must be gone before the section reloads, because the cell and its height are
    // both computed from this list. The total comes last, from the shortened list.
    m_contactArr->erase(m_contactArr->begin() + index);
    m_tableView->reloadSections({0}, UITableViewRowAnimation::Fade);
    calculateTheTotalPrice();
}

// --- An existing order

void AirTicketOrderViewController::tripOrderBtnClick()
{
    // Any order type other than a refund request goes straight to payment.
    if (m_mode.orderType != TicketOrderType::RefundRequest) {
        pushToOrderPayController("");
        return;
    }
    // pickPassengersInfoView sets the reason and its code together, so a reason that is not empty
    // also means that m_type has been chosen.
    if (m_reason.empty()) {
        promptMessage(TripOrderRefundResonCell::kNoReasonText);
        return;
    }
    showRefundAlert();
}

// Called by the refund reason row, whose delegate is this form. The text and the code are taken by
// the same index, so index 0 stores reasons[0] and refundCode(0), and the reload shows the text in
// the row. An index outside the list leaves the earlier choice as it was.
void AirTicketOrderViewController::pickPassengersInfoView(PickPassengersInfoView*)
{
    PersonInfoShadeView::showShadeViewWithTitleArray(
        TicketOrderRules::refundReasons(), [weak = weakSelf(this)](long index) {
            auto self = weak.lock();
            const auto& reasons = TicketOrderRules::refundReasons();
            if (!self || index < 0 || index >= static_cast<long>(reasons.size()))
                return;
            self->m_reason = reasons[static_cast<size_t>(index)];
            self->m_type = TicketOrderRules::refundCode(index);
            self->m_tableView->reloadData();
        });
}

// The refund is sent from the confirming action alone. Cancelling has no handler and leaves the
// chosen reason in place.
void AirTicketOrderViewController::showRefundAlert()
{
    auto alert =
        UIAlertController::alertControllerWithTitle("温馨提示", "您确定要申请退票吗？", UIAlertControllerStyle::Alert);
    alert->addAction(UIAlertAction::actionWithTitle("确定", UIAlertActionStyle::Default,
                                                    weakAction(this, &AirTicketOrderViewController::refundTickect)));
    alert->addAction(UIAlertAction::actionWithTitle("取消", UIAlertActionStyle::Cancel));
    presentViewController(alert, true);
}

void AirTicketOrderViewController::refundTickect()
{
    // One refund request at a time.
    if (m_refunding || !m_orderModel)
        return;
    m_refunding = true;
    // The ticket number, passenger name and segment are derived from the order by the rules, while
    // the type comes from the reason the user picked. An order without an ID sends an empty string
    // in its place.
    const auto request = TicketOrderRules::refundRequestOf(*m_orderModel);
    TripOrderCore::refundTicketWithliantuoOrderNo(m_orderModel->orderno, m_orderModel->ID.value_or(""),
                                                  request.ticketNo, m_type, request.passengerName, request.segment,
                                                  weakAction(this, &AirTicketOrderViewController::refundAsked));
}

void AirTicketOrderViewController::refundAsked(Expected<Done> asked)
{
    // Cleared on success and failure alike. After a failure the form stays open with its reason
    // and code, so the request can be sent again.
    m_refunding = false;
    if (!asked)
        return promptFailure(asked.error());
    // Posted on success alone and before the form is popped, so observers are told while the form
    // is still on the navigation stack.
    NSNotificationCenter::defaultCenter().postNotificationName(KpaySuccessOrRefundNotification);
    // The toast stays over the list the form returns to, not on the form leaving the screen.
    promptMessageOnLeaving("申请退票成功");
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// --- Table

long AirTicketOrderViewController::numberOfSectionsInTableView(UITableView*)
{
    // Section 3 exists just when the mode has a refund reason row, so the default branches of the
    // cell and height methods stand for that row.
    return m_mode.refundReasonRow ? 4 : 3;
}

long AirTicketOrderViewController::numberOfRowsInSection(UITableView*, long)
{
    return 1;
}

std::shared_ptr<UITableViewCell> AirTicketOrderViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                                     const NSIndexPath& indexPath)
{
    auto weak = weakSelf(this);
    switch (indexPath.section()) {
    case 0: {
        // A read-only form draws the order's passengers, converted on each call, or the form's own
        // list when there is no order.
        if (!m_mode.editable) {
            auto cell = std::dynamic_pointer_cast<ReviewContactCell>(
                tableView->dequeueReusableCellWithIdentifier(ReviewContactCell::kIdentifier));
            if (!cell)
                cell =
                    std::make_shared<ReviewContactCell>(UITableViewCellStyle::Default, ReviewContactCell::kIdentifier);
            cell->addContactViewWithContactArr(m_orderModel ? changecontactArrWith(m_orderModel->flightuser)
                                                            : *m_contactArr);
            cell->contactField()->setText(m_phoneStr.value_or(""));
            return cell;
        }
        auto cell = std::dynamic_pointer_cast<ContactOrderCell>(
            tableView->dequeueReusableCellWithIdentifier(ContactOrderCell::kIdentifier));
        if (!cell)
            cell = std::make_shared<ContactOrderCell>(UITableViewCellStyle::Default, ContactOrderCell::kIdentifier);
        // These blocks are set again on each pass, for reused and new cells alike. The phone block
        // holds the form weakly, because the form owns the table and a strong reference would make
        // a cycle.
        cell->pushContactBlock = weakAction(this, &AirTicketOrderViewController::pushTocontactController);
        cell->subContactBlock = weakAction(this, &AirTicketOrderViewController::removePassenger);
        cell->contactPhoneBlock = [weak](const std::string& phone) {
            if (auto self = weak.lock())
                self->m_phoneStr = phone;
        };
        cell->addContactViewWithContactArr(*m_contactArr);
        // The stored number is written back, so a reload does not lose what was typed.
        cell->contactField()->setText(m_phoneStr.value_or(""));
        return cell;
    }
    case 1: {
        auto cell = std::dynamic_pointer_cast<SelectReceiptCell>(
            tableView->dequeueReusableCellWithIdentifier(SelectReceiptCell::kIdentifier));
        // The callbacks are set once, when the cell is created, and the cell's contents are
        // refreshed on each pass below.
        if (!cell) {
            cell = SelectReceiptCell::create();
            cell->changeReceipt = [weak](bool on) {
                auto self = weak.lock();
                if (!self)
                    return;
                self->m_isReceipt = on;
                // Reloading this section is enough, since the switch changes the height of the
                // receipt row and leaves the others alone.
                self->m_tableView->reloadSections({1}, UITableViewRowAnimation::Fade);
            };
            cell->pushAddress = weakAction(this, &AirTicketOrderViewController::pushSelectAddressController);
        }
        cell->setIsEdit(m_mode.editable);
        cell->changeCellSubviewsWithIsSelect(m_isReceipt);
        cell->setMailingLabWithDetailAddress(m_address);
        return cell;
    }
    case 2: {
        auto cell = std::dynamic_pointer_cast<AirTicketGuaranteeCell>(
            tableView->dequeueReusableCellWithIdentifier(AirTicketGuaranteeCell::kIdentifier));
        if (!cell)
            cell = std::make_shared<AirTicketGuaranteeCell>(UITableViewCellStyle::Default,
                                                            AirTicketGuaranteeCell::kIdentifier);
        cell->changeTotalPrice = weakAction(this, &AirTicketOrderViewController::calculateTheTotalPrice);
        cell->isEdit = m_mode.editable;
        // The cell gets the shared list itself, so a selection it changes there is what
        // calculateTheTotalPrice reads when changeTotalPrice fires.
        cell->addGuaranteeViewWithGuaraArr(m_guaranteeArr);
        return cell;
    }
    default: {
        auto cell = std::dynamic_pointer_cast<TripOrderRefundResonCell>(
            tableView->dequeueReusableCellWithIdentifier(TripOrderRefundResonCell::kIdentifier, indexPath));
        cell->resonView()->setDelegate(weak);
        // Until a reason is picked, the row shows the same text that tripOrderBtnClick prompts
        // with.
        cell->resonView()->contentLabel()->setText(m_reason.empty() ? TripOrderRefundResonCell::kNoReasonText
                                                                    : m_reason);
        return cell;
    }
    }
}

// Each height is computed from the same data the matching cell is filled with. A change to one has
// to be made in the other too, or rows are cut off or leave gaps.
CGFloat AirTicketOrderViewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    switch (indexPath.section()) {
    case 0:
        if (m_orderModel)
            return ReviewContactCell::getCellHeightWithContactArr(changecontactArrWith(m_orderModel->flightuser));
        return m_mode.editable ? ContactOrderCell::getCellHeightWithContactArr(*m_contactArr)
                               : ReviewContactCell::getCellHeightWithContactArr(*m_contactArr);
    case 1:
        return SelectReceiptCell::getCellHeightWithSelectReceipt(m_isReceipt);
    case 2:
        return AirTicketGuaranteeCell::getCellHeightWithContactArr(*m_guaranteeArr);
    default:
        return y(45);
    }
}

CGFloat AirTicketOrderViewController::heightForHeaderInSection(UITableView*, long)
{
    return 10;
}

CGFloat AirTicketOrderViewController::heightForFooterInSection(UITableView*, long section)
{
    // A grouped UITableView takes a height of 0 as a request for its default spacing, hence the 1
    // point. With the header of 10, neighbouring sections stand 11 points apart, and the refund
    // reason row gets 10 points below it.
    return m_mode.refundReasonRow && section == 3 ? 10 : 1;
}

void AirTicketOrderViewController::didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    // A tap on a row also closes the keyboard.
    view()->endEditing(true);
}
