/*
 * Runs one payment attempt at a time, from a channel tap to the result page. buildViews() lays out
 * either a total bar or a product card, depending on whether orderArr holds orders, and the same
 * test later decides what is sent. payChannelView() builds the request, locks the screen through
 * m_paying and the disabled rows, and hands over to PayManager. payCompleted() lifts that lock
 * whatever the outcome, picks the texts and the way back, and pushes the result page.
 */
#include "orders/PayForInsuranceOrderViewController.h"

#include "NSAttributedString.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UIScrollView.h"
#include "WeakSelf.h"
#include "catalogue/ExchangeResultViewController.h"
#include "common/NXDates.h"
#include "orderform/GuaranteeOrderNetCore.h"
#include "orders/InsuranceOrderCore.h"
#include "orders/InsuranceProductInfoView.h"
#include "orders/PayFooterView.h"
#include "orders/payment/PayManager.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"

#include <algorithm>

namespace {

constexpr double kPayBarHeight = Metrics::kTopBarsHeight;
constexpr double kChannelHeight = 153;

} // namespace

std::shared_ptr<PayForInsuranceOrderViewController> PayForInsuranceOrderViewController::create(Input input)
{
    auto screen = std::make_shared<PayForInsuranceOrderViewController>();
    screen->m_input = std::move(input);
    return screen;
}

void PayForInsuranceOrderViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    buildViews();
    setNavigation();
}

void PayForInsuranceOrderViewController::setNavigation()
{
    setTitle("支付详情");
    addBackButton();
    applyNavigationBarStyle();
}

NavigationBarStyle PayForInsuranceOrderViewController::navigationBarStyle() const
{
    return NavigationBarStyle::theme(UIFont::systemFontOfSize(19));
}

void PayForInsuranceOrderViewController::buildViews()
{
    const double W = DesignSpace::screenWidth();
    const double H = DesignSpace::screenHeight();
    m_scrollView = UIScrollView::create(CGRectMake(0, 0, W, H - kPayBarHeight));
    m_scrollView->setContentSize(CGSizeMake(W, 600));
    m_scrollView->setBackgroundColor(Palette::separatorGrey());
    view()->addSubview(m_scrollView);

    // Carries the lower edge of the top block, from which everything below is placed. With several
    // orders it is 35, so the channels start at 45 and end at 198, and the footer starts at 208.
    // With one order it is 126, giving 136, 289 and 299.
    double bottom = 0;
    if (severalOrders()) {
        auto bar = UIView::create(CGRectMake(0, 5, W, 30));
        bar->setBackgroundColor(UIColor::whiteColor());
        auto caption = UILabel::create(CGRectMake(10, 0, W / 2, 30));
        caption->setText("订单总金额");
        caption->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(15)));
        caption->setTextColor(Palette::textSecondary());
        bar->addSubview(caption);
        m_priceLab = UILabel::create(CGRectMake(W / 2, 0, W / 2 - 10, 30));
        m_priceLab->setText(m_input.totalAmount.text() + "元");
        m_priceLab->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(15)));
        m_priceLab->setTextColor(Palette::priceRed());
        m_priceLab->setTextAlignment(NSTextAlignment::Right);
        bar->addSubview(m_priceLab);
        m_scrollView->addSubview(bar);
        bottom = 35;
    } else {
        auto card = InsuranceProductInfoView::create(CGRectMake(0, 10, W, 116));
        // Without a payment the card gets no data, and payChannelView() ignores taps in that
        // state.
        if (m_input.payment)
            card->setPayment(*m_input.payment);
        m_scrollView->addSubview(card);
        bottom = 126;
    }
    m_channelView = PayChannelView::create(CGRectMake(0, bottom + 10, W, kChannelHeight));
    // The channel view holds its delegate weakly; as this screen owns that view, a strong pointer
    // back would keep both alive for good.
    m_channelView->setDelegate(weakSelf(this));
    m_scrollView->addSubview(m_channelView);
    const double channelBottom = bottom + 10 + kChannelHeight;
    m_scrollView->addSubview(
        PayFooterView::create(CGRectMake(0, channelBottom + 10, W, H - channelBottom - 10 - kPayBarHeight)));
}

std::vector<std::string> PayForInsuranceOrderViewController::selectedPolicyNumbers() const
{
    std::vector<std::string> numbers;
    // Unselected orders are skipped. A selected order without a number still adds an empty string,
    // so the list has one entry for each selected order.
    for (const auto& order : m_input.orderArr)
        if (order.userSelectFlag)
            numbers.push_back(order.policyNo.value_or(""));
    return numbers;
}

std::vector<std::string>
PayForInsuranceOrderViewController::expiredPolicyNumbers(const std::vector<std::string>& policyNumbers) const
{
    // With a single order the refusal can only concern that order, so the paid numbers are
    // returned as they are.
    if (!severalOrders())
        return policyNumbers;
    // Of several orders only those whose cover should have started already have expired; the others
    // stay payable.
    const std::string today = NXDates::getCurrentTime();
    std::vector<std::string> expired;
    for (const auto& order : m_input.orderArr) {
        // The dates are compared as text, which follows the calendar only if both are year first,
        // zero-padded and use the same separator. Hence the slashes become dashes: "2024/05/01"
        // turns into "2024-05-01", which sorts before "2024-05-02".
        std::string start = order.startDate.value_or("");
        std::replace(start.begin(), start.end(), '/', '-');
        const auto number = order.policyNo.value_or("");
        // An order without a start date never counts as expired, and one that was not part of this
        // payment is left alone.
        if (order.userSelectFlag && !start.empty() && start < today &&
            std::find(policyNumbers.begin(), policyNumbers.end(), number) != policyNumbers.end())
            expired.push_back(number);
    }
    return expired;
}

void PayForInsuranceOrderViewController::payChannelView(PayChannelView* view, PayChannel channel)
{
    (void)view;
    // Second guard beside the disabled rows: a call that arrives while a payment runs is dropped
    // before a request is built.
    if (m_paying)
        return;
    PaymentRequest request{.channel = channel};
    if (severalOrders()) {
        request.orders = PaidOrders::Several;
        request.policyNumbers = selectedPolicyNumbers();
        request.price = m_input.totalAmount.text();
    } else {
        // Leaves before the lock below is set, so the rows stay usable.
        if (!m_input.payment)
            return;
        request.policyNumbers = {m_input.payment->policyNumber};
        // A payment without an amount goes out with an empty price text.
        request.price = m_input.payment->amount ? m_input.payment->amount->text() : std::string();
    }
    // The lock is set before pay() is called: if the outcome came back during that call, setting
    // it afterwards would leave the rows disabled.
    m_paying = true;
    m_channelView->setChannelsEnabled(false);
    showLoading();
    // The numbers travel with the completion, so payCompleted() judges the orders of this very
    // request.
    PayManager::pay(request, weakAction(this, &PayForInsuranceOrderViewController::hideLoading),
                    weakAction(this, &PayForInsuranceOrderViewController::payCompleted, request.policyNumbers));
}

void PayForInsuranceOrderViewController::payCompleted(const std::vector<std::string>& policyNumbers,
                                                      const Expected<Done>& paid)
{
    // Unlocking comes first and for every outcome, so a person who returns from the result page
    // can pay again.
    hideLoading();
    m_paying = false;
    m_channelView->setChannelsEnabled(true);
    // Success and plain failure keep this way back; the expired and abnormal cases replace it
    // below.
    ExchangeResultViewController::Input page{.pageTitle = "支付结果",
                                             .isSuccess = paid.has_value(),
                                             .returenType = ExchangeResultReturn::ReturnInsuranceOrders};
    const PayOutcome outcome = PayManager::outcomeOf(paid);
    std::string description;
    switch (outcome.kind) {
    case PayResultKind::Paid:
        page.resultAlert = kSuccessAlert;
        description = kSuccessDescription;
        break;
    case PayResultKind::Expired: {
        page.resultAlert = kFailureAlert;
        description = kExpiredDescription;
        page.returenType = ExchangeResultReturn::ReturnHome;
        // The expired order is of no use any more; the outcome of its deletion does not matter.
        const auto expired = expiredPolicyNumbers(policyNumbers);
        // The list can be empty when none of several orders has a start date before today; no
        // deletion is sent then.
        if (!expired.empty())
            GuaranteeOrderNetCore::batchDelteOrderIDs(expired, nullptr);
        break;
    }
    case PayResultKind::Abnormal:
        page.resultAlert = kAbnormalAlert;
        description = outcome.text;
        page.returenType = ExchangeResultReturn::ShowInsuranceOrders;
        break;
    case PayResultKind::Failed:
        page.resultAlert = kFailureAlert;
        description = outcome.text;
        break;
    }
    page.resultDescrip = NSAttributedString(description);
    // Must stay after the switch: for a single order that was just created it overrides the way
    // back chosen there, even the return home after an expiry.
    if (isFromOrder())
        page.returenType = ExchangeResultReturn::ShowInsuranceOrders;
    // Outside a navigation controller no result page appears, but the screen has already been
    // unlocked above.
    if (auto navigation = navigationController())
        navigation->pushViewController(ExchangeResultViewController::create(std::move(page)), true);
}
