/*
 * Connects the screen routes, which other folders use without knowing the screen classes, to the
 * create functions of those classes. The only function runs straight through: a once-only guard,
 * the bindings, then a check of ScreenRoutes for routes left without a screen.
 */
#include "app/AppScreens.h"

#include "NSLog.h"
#include "accounts/LoginViewController.h"
#include "catalogue/CatalogueScreenRoutes.h"
#include "common/CommonScreenRoutes.h"
#include "flights/TripOrderViewController.h"
#include "home/FavoriteViewController.h"
#include "orderform/GuaranteeOrderViewController.h"
#include "orderform/OrderFormScreenRoutes.h"
#include "orders/MyOrderViewController.h"
#include "orders/PayForInsuranceOrderViewController.h"
#include "rewards/RewardScreenRoutes.h"
#include "usercenter/EditCommonAddressTableViewController.h"
#include "usercenter/UserCenterScreenRoutes.h"

#include <cstdlib>

namespace AppScreens {

void registerAll()
{
    // Lives for the whole process, so a second call returns before it can bind a route again or
    // repeat the check.
    static bool bound = false;
    if (bound)
        return;
    bound = true;
    ScreenRoutes::login.bind([] { return LoginViewController::create(); });
    ScreenRoutes::orderForm.bind(
        [](const ProductPurchase& purchase) { return GuaranteeOrderViewController::create(purchase); });
    ScreenRoutes::insuranceOrders.bind(
        [](const PaymentOutcome& outcome) { return MyOrderViewController::create(outcome); });
    ScreenRoutes::tripOrders.bind(
        [](const PaymentOutcome& outcome) { return TripOrderViewController::create(outcome); });
    ScreenRoutes::insurancePayment.bind([](const InsurancePaymentRequest& request) {
        return PayForInsuranceOrderViewController::create({.payment = request});
    });
    ScreenRoutes::exchangeAddress.bind(
        [](const IntegralModel& goods) { return EditCommonAddressTableViewController::createForExchange(goods); });
    ScreenRoutes::favorites.bind([] { return FavoriteViewController::create(); });

    // Every missing route is logged before the abort, so one failed start names them all; an empty
    // result lets the start go on.
    const auto unbound = ScreenRoutes::unbound();
    for (const auto& screen : unbound)
        NSLog("AppScreens: no screen bound for the route to " + screen);
    if (!unbound.empty())
        std::abort();
}

} // namespace AppScreens
