/*
 * Starts each test with the app's screens registered and a sandbox running, and opens a product's
 * detail screen on request. SetUp() runs the base set-up before both steps, so a derived fixture
 * that overrides it has to call this one first. openDetail() pushes the screen over an empty root
 * and returns once the product's reply is in or the wait has run out.
 */
#pragma once

#include "../app/AppTestSupport.h"

#include "NSNotificationCenter.h"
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
        // Only the id is filled in. The screen fetches the rest, which then appears in
        // insuranceModel().
        GuaranteeModel product;
        product.ID = id;
        auto detail = GuaranteeDetailViewController::create({.model = product, .layout = layout});
        detailNavigation->pushViewController(detail, false);
        settle();
        // A missing reply is recorded as a failure but the screen is still returned, so callers
        // check insuranceModel() before they read it.
        EXPECT_TRUE(waitFor([&] { return detail->insuranceModel().has_value(); })) << id;
        letRepliesArrive();
        return detail;
    }

    std::shared_ptr<UINavigationController> detailNavigation;
};
