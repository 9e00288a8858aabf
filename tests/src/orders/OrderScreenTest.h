#pragma once

#include "ScreenTest.h"

#include "OrderRoutes.h"
#include "SandboxModules.h"
#include "SandboxServer.h"
#include "UINavigationController.h"
#include "app/AppScreens.h"
#include "common/AccountManager.h"
#include "common/TouristModel.h"
#include "net/NXServerConfig.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

// A screen test of the order screens: the sandbox in the process, user 1 signed in, the manual clock
// on today's date (the sandbox dates its orders by the real one), and the screen in a navigation stack.
class OrderScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The order lists a result page returns to, and the screens opened by route.
        AppScreens::registerAll();
        clock->setNow(static_cast<double>(std::time(nullptr)));
        sandbox = std::make_unique<SandboxServer>();
        registerAllModules(*sandbox);
        ASSERT_TRUE(sandbox->start());
        NXServerConfig::setOverride(sandbox->host(), std::to_string(sandbox->port()));
        auto profile = TouristModel::modelWithJSON({{"id", "1"}, {"role", "1"}, {"status", "1"}});
        ASSERT_TRUE(profile);
        ASSERT_TRUE(AccountManager::saveLoginUser(*profile));
    }
    void TearDown() override
    {
        if (window)
            window->setRootViewController(nullptr);
        navigation.reset();
        sandbox->stop();
        NXServerConfig::clearOverride();
        AccountManager::saveLoginStatus(false);
        AccountManager::clearUserInfo();
        ScreenTest::TearDown();
    }

    void showInNavigation(const std::shared_ptr<UIViewController>& screen)
    {
        navigation = UINavigationController::initWithRootViewController(screen);
        show(navigation);
    }

    // The requests that reached a path (below "/travonix"), their parameters without the signature.
    std::vector<nlohmann::json> requestsTo(const std::string& path) const
    {
        std::vector<nlohmann::json> found;
        for (const auto& record : sandbox->receivedRequests())
            if (record.path == "/travonix" + path) {
                nlohmann::json parameters = record.parameters;
                parameters.erase("sign");
                parameters.erase("requestTime");
                found.push_back(parameters);
            }
        return found;
    }

    // Runs `change` on the sandbox's stored order with that number.
    void changeOrder(const std::string& policyNo, const std::function<void(nlohmann::json&)>& change)
    {
        sandbox->withState([&](SandboxState& state) {
            ensureOrdersSeeded(state, sandbox->baseURL());
            for (auto& order : state.table("insuranceOrders"))
                if (order.value("policyNo", "") == policyNo)
                    change(order);
            return 0;
        });
    }
    // The stored order records of user 1 whose state is `orderState` and product type id `typeId`.
    std::vector<nlohmann::json> storedOrders(const std::string& orderState, const std::string& typeId = "") const
    {
        return sandbox->withState([&](SandboxState& state) {
            ensureOrdersSeeded(state, sandbox->baseURL());
            std::vector<nlohmann::json> found;
            for (const auto& order : state.table("insuranceOrders"))
                if (order.value("userId", "") == "1" && order.value("state", "") == orderState &&
                    (typeId.empty() || order.value("producttypeid", "") == typeId))
                    found.push_back(order);
            return found;
        });
    }

    std::unique_ptr<SandboxServer> sandbox;
    std::shared_ptr<UINavigationController> navigation;
};
