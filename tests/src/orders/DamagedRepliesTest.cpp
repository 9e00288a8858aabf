// The order list and the payment screen against a server whose replies of one route come back
// damaged in every way the table knows: each case ends in a message, an empty list or a failed
// payment, never in a crash, a screen left waiting, or a payment shown as made that was not.
#include "BehindDamagingProxy.h"
#include "OrderScreenTest.h"
#include "PaymentWorld.h"

#include "WeChatKit.h"
#include "catalogue/ExchangeResultViewController.h"
#include "orders/MyOrderViewController.h"
#include "orders/PayForInsuranceOrderViewController.h"

#include <memory>
#include <string>

namespace {

class DamagedRepliesTest : public BehindDamagingProxy<OrderScreenTest> {
protected:
    void SetUp() override
    {
        BehindDamagingProxy::SetUp();
        PaymentWorld::setUp(*sandbox);
    }
    void TearDown() override
    {
        PaymentWorld::tearDown();
        BehindDamagingProxy::TearDown();
    }

    // Lets the replies arrive and the payment's confirmation asks run out on the manual clock. The
    // clock moves only while no request is on its way, so that no time-out comes before a reply,
    // however slow the machine.
    void runOut(const std::function<bool()>& done)
    {
        for (int i = 0; i < 12 && !done(); ++i) {
            waitFor([&] { return done() || NSURLSession::transfersInFlight() == 0; });
            if (!done())
                advance(1);
        }
    }
};

TEST_F(DamagedRepliesTest, TheOrderListShowsAMessageOrNothingForEveryDamagedPage)
{
    for (const auto& damage : DamagingProxy::all()) {
        SCOPED_TRACE(damage.name);
        const int before = proxy->damaged();
        proxy->damage("/policy/myPolicy", damage);
        auto list = MyOrderViewController::create();
        showInNavigation(list);
        runOut([&] { return proxy->damaged() > before && !list->isLoadingAnimating() && !toastText().empty(); });
        EXPECT_GT(proxy->damaged(), before);
        EXPECT_FALSE(list->isLoadingAnimating());
        const auto* orders = list->ordersOfTab(0);
        EXPECT_TRUE(!toastText().empty() || !orders || orders->empty())
            << "rows shown from a damaged page without a word";
        window->setRootViewController(nullptr);
        navigation.reset();
        advance(3);
    }
}

TEST_F(DamagedRepliesTest, APaymentWhoseSigningOrConfirmationIsDamagedIsNeverShownAsMade)
{
    int n = 0;
    for (const char* route : {"/pay/doWeChatRequest", "/pay/queryPayResult"})
        for (const auto& damage : DamagingProxy::all()) {
            SCOPED_TRACE(std::string(route) + ": " + damage.name);
            const std::string policyNo = "DMG" + std::to_string(++n);
            const std::string price = "10.00";
            sandbox->withState([&](SandboxState& state) {
                state.store<OrderStore>().add({{"policyNo", policyNo},
                                               {"userId", "1"},
                                               {"price", price},
                                               {"startDate", "2099-01-01"},
                                               {"endDate", "2099-01-05"}});
            });
            const int before = proxy->damaged();
            proxy->damage(route, damage);
            WeChatKit::setNextPayOutcome({0, true});
            auto screen = PayForInsuranceOrderViewController::create(
                {.payment = InsurancePaymentRequest{
                     policyNo, Money::parse(price), {"", "个险", "境外旅行保险", "1", "1"}, false}});
            showInNavigation(screen);
            tap(label("微信支付"));
            std::shared_ptr<ExchangeResultViewController> page;
            runOut([&] {
                page = std::dynamic_pointer_cast<ExchangeResultViewController>(navigation->topViewController());
                return page != nullptr;
            });
            EXPECT_GT(proxy->damaged(), before);
            EXPECT_FALSE(screen->isLoadingAnimating());
            ASSERT_NE(page, nullptr) << "the payment never ended";
            // A damage the road does not depend on may leave the payment made; then the order is paid.
            if (page->input().isSuccess) {
                EXPECT_EQ(PaymentWorld::stateOf(*sandbox, policyNo), "2") << "a payment shown as made was not";
            }
            window->setRootViewController(nullptr);
            navigation.reset();
            advance(3);
        }
}

} // namespace
