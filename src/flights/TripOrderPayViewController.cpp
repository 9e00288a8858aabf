/*
 * Runs one payment from the choice of a channel to the result page. The screen holds either an
 * existing order or a booked flight with its new order id, and whether m_orderModel is set decides
 * which id and amount are sent and where the result page leads back to. A tap on a channel row
 * starts PayManager::pay, and payCompleted() turns its answer into the result page's input. The
 * flag m_paying is set between the two, so taps in the meantime start nothing.
 */
#include "flights/TripOrderPayViewController.h"

#include "flights/CommonChosePayCell.h"
#include "flights/TripOrderCore.h"
#include "flights/TripOrderPayTableHeader.h"
#include "flights/TripOrderViewController.h"

#include "NSIndexPath.h"
#include "NSNotificationCenter.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UITableView.h"
#include "WeakSelf.h"
#include "catalogue/ExchangeResultViewController.h"
#include "orders/payment/PayManager.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::y;

namespace {

// One row of the channel list. The row number is the index into kTripPayChannels for the row
// count, the cell and the tap alike, so the array's order is the order on screen and a new entry
// becomes a new row.
struct TripPayChannel {
    const char* title;
    const char* icon;
    PayChannel channel;
};
constexpr TripPayChannel kTripPayChannels[] = {{"微信支付", "weixinpay_icon", PayChannel::WeChatPay},
                                               {"支付宝支付", "alipay_icon", PayChannel::Alipay}};

} // namespace

// Opens the screen on an existing order. The model must be non-null, since a null one would make
// the other methods take the path of a newly created order.
std::shared_ptr<TripOrderPayViewController>
TripOrderPayViewController::create(std::shared_ptr<TripOrderModel> orderModel)
{
    auto screen = std::make_shared<TripOrderPayViewController>();
    screen->m_orderModel = std::move(orderModel);
    return screen;
}

// Opens the screen on a new order. m_orderModel stays null, so the id comes from orderId and the
// amount from the flight's total.
std::shared_ptr<TripOrderPayViewController>
TripOrderPayViewController::create(std::shared_ptr<BookFlightModel> flightModel, std::string orderId)
{
    auto screen = std::make_shared<TripOrderPayViewController>();
    screen->m_flightModel = std::move(flightModel);
    screen->m_orderId = std::move(orderId);
    return screen;
}

NavigationBarStyle TripOrderPayViewController::navigationBarStyle() const
{
    return NavigationBarStyle::theme();
}

void TripOrderPayViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle("支付详情");
    setupUI();
}

void TripOrderPayViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    addBackButton();
}

// Fills the header from whichever model is set, so the model has to be in place before the view
// loads; both create() functions see to that.
void TripOrderPayViewController::setupUI()
{
    const double W = DesignSpace::screenWidth();
    // Keeps the content from extending under the bars, which is why the table starts at 0 and its
    // height leaves out kTopBarsHeight.
    setEdgesForExtendedLayout(UIRectEdgeNone);
    m_mianTableView = UITableView::create(CGRectMake(0, 0, W, view()->frame().size.height - Metrics::kTopBarsHeight),
                                          UITableViewStyle::Grouped);
    // The screen owns the table, so the table gets only a weak link back; a strong one would keep
    // both alive for good.
    m_mianTableView->setDataSource(weakSelf(this));
    m_mianTableView->setDelegate(weakSelf(this));
    // Must come before the first reload: dequeuing by index path needs a class registered under
    // the same identifier.
    m_mianTableView->registerClass<CommonChosePayCell>(CommonChosePayCell::kIdentifier);
    m_headerView = TripOrderPayTableHeader::create(CGRectMake(0, 0, W, TripOrderPayTableHeader::height()));
    if (m_orderModel)
        m_headerView->setOrderModel(*m_orderModel);
    if (m_flightModel)
        m_headerView->setFlightModel(*m_flightModel);
    m_mianTableView->setTableHeaderView(m_headerView);
    view()->addSubview(m_mianTableView);
}

// An existing order without an id gives an empty string.
std::string TripOrderPayViewController::payOrderId() const
{
    return m_orderModel ? m_orderModel->ID.value_or("") : m_orderId;
}

// The same text form that the header shows after its "¥ " sign, so the user sees the amount that
// is sent. It is empty when there is no order and the flight is missing or has no total.
std::string TripOrderPayViewController::payAmount() const
{
    if (m_orderModel)
        return m_orderModel->totalprice.shortText();
    return m_flightModel && m_flightModel->totalPrice ? m_flightModel->totalPrice->shortText() : std::string();
}

long TripOrderPayViewController::numberOfRowsInSection(UITableView*, long)
{
    return static_cast<long>(std::size(kTripPayChannels));
}

std::shared_ptr<UITableViewCell> TripOrderPayViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                                   const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<CommonChosePayCell>(
        tableView->dequeueReusableCellWithIdentifier(CommonChosePayCell::kIdentifier, indexPath));
    const auto row = static_cast<size_t>(indexPath.row());
    if (cell && row < std::size(kTripPayChannels))
        cell->setChannel(kTripPayChannels[row].icon, kTripPayChannels[row].title);
    return cell;
}

CGFloat TripOrderPayViewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return y(60);
}

// Has to agree with viewForHeaderInSection(), which builds its view y(32) high and centres the
// caption in that height.
CGFloat TripOrderPayViewController::heightForHeaderInSection(UITableView*, long)
{
    return y(32);
}

std::shared_ptr<UIView> TripOrderPayViewController::viewForHeaderInSection(UITableView*, long)
{
    auto header = UIView::create(CGRectMake(0, 0, DesignSpace::screenWidth(), y(32)));
    header->setBackgroundColor(UIColor::whiteColor());
    header->addSubview(ViewFactory::label(
        CGRectMake(10, (y(32) - 17) / 2, 200, 17),
        LabelStyle{UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(13)), Palette::textMain()}, "支付方式"));
    return header;
}

void TripOrderPayViewController::didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    const long row = indexPath.row();
    // One payment at a time: a second tap while one runs would ask the server to sign it again.
    if (m_paying || row < 0 || row >= static_cast<long>(std::size(kTripPayChannels)))
        return;
    // Set before pay() is called, so that it is already up should the answer come at once;
    // payCompleted() is what clears it.
    m_paying = true;
    showLoading();
    // The order id travels as the sole entry of policyNumbers. Both callbacks are bound weakly, so
    // a payment under way does not keep a closed screen alive.
    PayManager::pay({.channel = kTripPayChannels[row].channel, .policyNumbers = {payOrderId()}, .price = payAmount()},
                    weakAction(this, &TripOrderPayViewController::hideLoading),
                    weakAction(this, &TripOrderPayViewController::payCompleted));
}

// Ends the payment, whatever its outcome: the screen is made ready for another attempt first, then
// the outcome chooses the texts, the way back and any follow-up.
void TripOrderPayViewController::payCompleted(const Expected<Done>& paid)
{
    hideLoading();
    m_paying = false;
    const bool existing = m_orderModel != nullptr;
    // These defaults hold unless a case below changes them: success follows from paid, an existing
    // order goes back to the order list, and a new one has the list opened.
    ExchangeResultViewController::Input page{.pageTitle = "支付结果",
                                             .isSuccess = paid.has_value(),
                                             .returenType = existing ? ExchangeResultReturn::ReturnTripOrders
                                                                     : ExchangeResultReturn::ShowTripOrders};
    const PayOutcome outcome = PayManager::outcomeOf(paid);
    std::string description;
    switch (outcome.kind) {
    case PayResultKind::Paid:
        page.resultAlert = "恭喜您支付成功啦!";
        break;
    case PayResultKind::Expired:
        // An existing order that has expired is announced to observers before the result page is
        // pushed, as notifications are delivered synchronously. The same notification name thus
        // also covers an expired order, so an observer must not take it as proof of payment.
        if (existing) {
            page.resultAlert = "不好意思您,支付失败了";
            description = "该订单已失效,请选择其他订单支付";
            page.returenType = ExchangeResultReturn::ReturnTripOrders;
            NSNotificationCenter::defaultCenter().postNotification(
                NSNotification{KpaySuccessOrRefundNotification, m_orderModel.get(), m_orderModel});
            break;
        }
        // A newly created order that has expired is deleted on the server, and the user is sent to
        // the root to order again. The page does not wait for the deletion and does not show how
        // it ended.
        page.resultAlert = "不好意思您的支付失败了";
        description = "该订单已失效,请重新下单";
        page.returenType = ExchangeResultReturn::ReturnRoot;
        TripOrderCore::DeleteTripOrderWithOrderId(m_orderId, nullptr);
        break;
    case PayResultKind::Abnormal:
        page.resultAlert = "订单异常";
        description = outcome.text;
        break;
    case PayResultKind::Failed:
        page.resultAlert = "不好意思您的支付失败了";
        description = outcome.text;
        break;
    }
    // Stays empty after a successful payment, as the Paid case sets no description.
    page.resultDescrip = NSAttributedString(description);
    // Without a navigation controller no page is shown, but the loading sign and m_paying have
    // already been reset.
    if (auto navigation = navigationController())
        navigation->pushViewController(ExchangeResultViewController::create(std::move(page)), false);
}
