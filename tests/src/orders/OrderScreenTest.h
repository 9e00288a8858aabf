#pragma once

#include "SandboxFixture.h"
#include "ScreenTest.h"
#include "TestDay.h"

#include "OrderStore.h"
#include "UINavigationController.h"
#include "app/AppScreens.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

// A screen test of the order screens: the sandbox in the process, user 1 signed in, the manual clock
// and the sandbox's "today" on the same moment of the test day, and the screen in a navigation stack.
class OrderScreenTest : public WithSandbox<ScreenTest> {
protected:
    void SetUp() override
    {
        WithSandbox::SetUp();
        // The order lists a result page returns to, and the screens opened by route.
        AppScreens::registerAll();
        clock->setNow(testDay());
        startSandbox(clock->now());
        signIn("1", "1");
    }
    void TearDown() override
    {
        if (window)
            window->setRootViewController(nullptr);
        navigation.reset();
        WithSandbox::TearDown();
    }

    void showInNavigation(const std::shared_ptr<UIViewController>& screen)
    {
        navigation = UINavigationController::initWithRootViewController(screen);
        show(navigation);
    }

    // Runs `change` on the sandbox's stored order with that number.
    void changeOrder(const std::string& policyNo, const std::function<void(nlohmann::json&)>& change)
    {
        sandbox->withState([&](SandboxState& state) {
            if (auto* order = state.store<OrderStore>().find(policyNo))
                change(*order);
        });
    }
    // The stored order records of user 1 whose state is `orderState` and product type id `typeId`.
    std::vector<nlohmann::json> storedOrders(const std::string& orderState, const std::string& typeId = "") const
    {
        return sandbox->withState([&](SandboxState& state) {
            std::vector<nlohmann::json> found;
            for (const auto& order : state.store<OrderStore>().all())
                if (order.value("userId", "") == "1" && order.value("state", "") == orderState &&
                    (typeId.empty() || order.value("producttypeid", "") == typeId))
                    found.push_back(order);
            return found;
        });
    }

    std::shared_ptr<UINavigationController> navigation;
};
