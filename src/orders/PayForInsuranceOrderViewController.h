#pragma once

#include "common/Money.h"
#include "orderform/InsurancePaymentRequest.h"
#include "orders/InsuranceOrderModel.h"
#include "orders/PayChannelView.h"
#include "ui/BaseViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UILabel;
class UIScrollView;

// The insurance payment screen ("支付详情"): what is about to be paid (one order's product card, or
// the total of several orders chosen in the order list), the two channels and the claims-service
// footer. A channel tap pays through the payment manager and opens the result page with the outcome;
// the channels take no other tap until then.
class PayForInsuranceOrderViewController : public BaseViewController, public PayChannelViewDelegate {
public:
    // One order's payment, or several orders chosen in the order list with their total (sent as
    // its two-place text). Several-orders mode when orderArr is not empty.
    struct Input {
        std::optional<InsurancePaymentRequest> payment{};
        std::vector<InsuranceOrderModel> orderArr{};
        Money totalAmount{};
    };
    static std::shared_ptr<PayForInsuranceOrderViewController> create(Input input);

    const Input& input() const { return m_input; }

    void viewDidLoad() override;
    void payChannelView(PayChannelView* view, PayChannel channel) override;
    NavigationBarStyle navigationBarStyle() const override;

    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }

    static constexpr const char* kSuccessAlert = "恭喜您支付成功啦!";
    static constexpr const char* kSuccessDescription = "您本次消费所获得的保险积分将于保单生效次日转入会员积分账户";
    static constexpr const char* kFailureAlert = "不好意思您的支付失败了";
    static constexpr const char* kExpiredDescription = "订单已失效,请重新下单";
    static constexpr const char* kAbnormalAlert = "订单异常";

private:
    bool severalOrders() const { return !m_input.orderArr.empty(); }
    bool isFromOrder() const { return !severalOrders() && m_input.payment && m_input.payment->afterNewOrder; }
    std::vector<std::string> selectedPolicyNumbers() const;
    // The orders of a payment that the server refused as expired.
    std::vector<std::string> expiredPolicyNumbers(const std::vector<std::string>& policyNumbers) const;
    void setNavigation();
    void buildViews();
    void payCompleted(const std::vector<std::string>& policyNumbers, const Expected<Done>& paid);

    Input m_input;
    std::shared_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<UILabel> m_priceLab;
    std::shared_ptr<PayChannelView> m_channelView;
    bool m_paying = false; // from the first tap until the payment's outcome
};
