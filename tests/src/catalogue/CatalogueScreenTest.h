#pragma once

#include "../app/AppTestSupport.h"

#include "NSNotificationCenter.h"
#include "NSURLSession.h"
#include "UINavigationController.h"
#include "accounts/LoginNotifications.h"
#include "app/AppScreens.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "common/AccountManager.h"
#include "common/TouristModel.h"
#include "ui/BaseViewController.h"

#include <nlohmann/json.hpp>

#include <string>

// A screen test against the in-process sandbox.
class CatalogueScreenTest : public AppScreenTest {
protected:
    void SetUp() override
    {
        AppScreenTest::SetUp();
        AppScreens::registerAll();
        startSandbox();
    }

    // Pushes the detail screen of product `id` over a root screen (kept in `detailNavigation`) and
    // waits for its reply.
    std::shared_ptr<GuaranteeDetailViewController>
    openDetail(const std::string& id,
               GuaranteeDetailViewController::Layout layout = GuaranteeDetailViewController::Layout::Table)
    {
        detailNavigation = UINavigationController::initWithRootViewController(BaseViewController::create());
        show(detailNavigation);
        GuaranteeModel product;
        product.ID = id;
        auto detail = GuaranteeDetailViewController::create({.model = product, .layout = layout});
        detailNavigation->pushViewController(detail, false);
        settle();
        EXPECT_TRUE(waitFor([&] { return detail->insuranceModel().has_value(); })) << id;
        drain();
        return detail;
    }

    // Lets the replies in flight arrive (however long the machine takes) and the toasts queue.
    void drain(double seconds = 0.3)
    {
        EXPECT_TRUE(waitFor([] { return NSURLSession::transfersInFlight() == 0; })) << "a reply never came";
        waitFor([] { return false; }, seconds);
        settle();
    }

    std::shared_ptr<UINavigationController> detailNavigation;
};
