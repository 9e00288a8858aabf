#pragma once

#include "FlightScreenSupport.h"

#include "FlightOrderStore.h"
#include "flights/TripOrderModel.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

// Screen tests of the trip orders: the flight screens' world with user 1 (a traveller) signed in.
class TripScreenTest : public FlightScreenTest {
protected:
    void SetUp() override
    {
        FlightScreenTest::SetUp();
        signIn("1", "1");
    }

    // The screen on top once it is of type T (after a push has run its course).
    template <class T> std::shared_ptr<T> pushed()
    {
        waitFor([&] {
            clock->advance(0.1);
            return top<T>() != nullptr;
        });
        finishTransitions();
        return top<T>();
    }
    // Lets a toast go, so that the next tap reaches the screen.
    void letToastGo() { advance(2.5); }

    // The sandbox's trip orders of a user in a state.
    std::vector<nlohmann::json> storedOrders(const std::string& userId, long status)
    {
        return sandbox->withState(
            [&](SandboxState& state) { return state.store<FlightOrderStore>().ordersOf(userId, status); });
    }
    nlohmann::json storedOrder(const std::string& id)
    {
        return sandbox->withState([&](SandboxState& state) {
            const auto* order = state.store<FlightOrderStore>().find(id);
            return order ? *order : nlohmann::json();
        });
    }
    void changeOrder(const std::string& id, const nlohmann::json& fields)
    {
        sandbox->withState([&](SandboxState& state) {
            if (auto* order = state.store<FlightOrderStore>().find(id))
                order->update(fields);
        });
    }
    // The first stored order of user 1 in a state, as the application reads it.
    std::shared_ptr<TripOrderModel> orderModel(long status, size_t skip = 0)
    {
        const auto orders = storedOrders("1", status);
        if (orders.size() <= skip)
            return nullptr;
        auto model = TripOrderModel::fieldTable().map(orders[skip]);
        return model ? std::make_shared<TripOrderModel>(*model) : nullptr;
    }
};
