#include "app/AppScreens.h"

#include "NSLog.h"
#include "UIViewController.h"
#include "accounts/AdciceViewController.h"
#include "accounts/BlindAccountViewController.h"
#include "accounts/LoginViewController.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "catalogue/GuaranteeTableViewController.h"
#include "flights/TripOrderViewController.h"
#include "home/HomeViewController.h"
#include "home/MessageViewController.h"
#include "home/NewShopViewController.h"
#include "orders/MyOrderViewController.h"
#include "rewards/IntegralViewController.h"
#include "usercenter/UserCenterViewController.h"

namespace {

template <class T> void add(const char* name)
{
    UIViewController::registerClass(name, [] { return std::make_shared<T>(); });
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
    add<MyOrderViewController>("MyOrderViewController");
    add<TripOrderViewController>("TripOrderViewController");
    add<IntegralViewController>("IntegralViewController");
    add<GuaranteeDetailViewController>("GuaranteeDetailViewController");
    add<LoginViewController>("LoginViewController");
    add<BlindAccountViewController>("BlindAccountViewController");
    add<AdciceViewController>("AdciceViewController");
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
