#include "app/AppScreens.h"

#include "NSLog.h"
#include "UIViewController.h"
#include "accounts/AdciceViewController.h"
#include "accounts/BlindAccountViewController.h"
#include "accounts/LoginViewController.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "catalogue/GuaranteeTableViewController.h"
#include "flights/ShopViewController.h"
#include "flights/TripOrderViewController.h"
#include "home/FavoriteViewController.h"
#include "home/HomeViewController.h"
#include "home/MessageViewController.h"
#include "home/NewShopViewController.h"
#include "orderform/GuaranteeOrderViewController.h"
#include "orders/MyOrderViewController.h"
#include "orders/PayForInsuranceOrderViewController.h"
#include "rewards/IntegralViewController.h"
#include "rewards/MyBalanceViewController.h"
#include "rewards/MyGoldViewController.h"
#include "rewards/MyTeamViewController.h"
#include "rewards/MyWalletViewController.h"
#include "ui/ScreenRoutes.h"
#include "usercenter/UserCenterViewController.h"

namespace {

template <class T> void add(const char* name)
{
    UIViewController::registerClass(name, [] { return T::create(); });
}

// An order list that a result page opens, or returns to, with the payment's outcome.
template <class T> void addOrderList(const char* name)
{
    add<T>(name);
    ScreenRoutes::bind<PaymentOutcome>(
        name, [](const PaymentOutcome& outcome) { return T::create(outcome); },
        [](UIViewController& list, const PaymentOutcome& outcome) { static_cast<T&>(list).isPaid = outcome.paid; });
}

} // namespace

namespace AppScreens {

void registerAll()
{
    add<HomeViewController>("HomeViewController");
    add<GuaranteeTableViewController>("GuaranteeTableViewController");
    add<NewShopViewController>("NewShopViewController");
    add<MessageViewController>("MessageViewController");
    add<UserCenterViewController>("UserCenterViewController");
    add<FavoriteViewController>("FavoriteViewController");
    addOrderList<MyOrderViewController>("MyOrderViewController");
    addOrderList<TripOrderViewController>("TripOrderViewController");
    add<IntegralViewController>("IntegralViewController");
    add<MyWalletViewController>("MyWalletViewController");
    add<MyBalanceViewController>("MyBalanceViewController");
    add<MyGoldViewController>("MyGoldViewController");
    add<MyTeamViewController>("MyTeamViewController");
    add<ShopViewController>("ShopViewController");
    add<GuaranteeDetailViewController>("GuaranteeDetailViewController");
    add<LoginViewController>("LoginViewController");
    add<BlindAccountViewController>("BlindAccountViewController");
    add<AdciceViewController>("AdciceViewController");

    // Screens opened from a folder below their own.
    ScreenRoutes::bind<ProductPurchase>("GuaranteeOrderViewController", [](const ProductPurchase& purchase) {
        return GuaranteeOrderViewController::create(purchase);
    });
    ScreenRoutes::bind<std::shared_ptr<PaymentDetailModel>>(
        "PayForInsuranceOrderViewController", [](const std::shared_ptr<PaymentDetailModel>& detail) {
            return PayForInsuranceOrderViewController::create(detail);
        });
}

std::shared_ptr<UIViewController> make(const std::string& className)
{
    if (!UIViewController::isClassRegistered(className))
        registerAll();
    auto controller = UIViewController::controllerFromClassName(className);
    if (!controller)
        NSProgrammerError("AppScreens: no screen class named " + className);
    return controller;
}

} // namespace AppScreens
