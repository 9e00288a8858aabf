#pragma once

#include "../catalogue/CatalogueScreenTest.h"

#include "NSUserDefaults.h"
#include "OrderRoutes.h"
#include "SandboxText.h"
#include "StubServer.h"
#include "UIBarButtonItem.h"
#include "UINavigationBar.h"
#include "UINavigationItem.h"
#include "orderform/AddedInsuredView.h"
#include "orderform/PersonFormViewController.h"
#include "ui/BaseViewController.h"

#include <memory>
#include <string>
#include <vector>

// A sub-form of the order form pushed over a plain screen on a navigation stack, against the
// in-process sandbox, with the scan hint already seen (tests of the hint clear it).
class SubFormScreenTest : public CatalogueScreenTest {
protected:
    void SetUp() override
    {
        CatalogueScreenTest::SetUp();
        NSUserDefaults::standardUserDefaults().setObject("1", PersonFormViewController::kScanHintKey);
        root = BaseViewController::create();
        navigation = UINavigationController::initWithRootViewController(root);
        show(navigation);
    }
    void TearDown() override
    {
        stub.reset();
        CatalogueScreenTest::TearDown();
    }

    void push(const std::shared_ptr<UIViewController>& screen)
    {
        navigation->pushViewController(screen, false);
        settle();
    }
    std::shared_ptr<UIViewController> top() const { return navigation->topViewController(); }
    // Lets a pop or push animation finish.
    void finishAnimations() { advance(0.6); }

    // A stub answering every request with `body`, in place of the sandbox.
    void answerWith(const std::string& body)
    {
        stub = std::make_unique<StubServer>([body](const httplib::Request&, httplib::Response& response) {
            response.set_content(body, "application/json");
        });
        NXServerConfig::setOverride("127.0.0.1", std::to_string(stub->port()));
    }
    void backToSandbox() { NXServerConfig::setOverride(sandbox->host(), std::to_string(sandbox->port())); }

    // The parameters of the last request to a URL key's path (without the signature fields).
    nlohmann::json lastCallTo(const std::string& urlKey) const
    {
        auto all = requestsTo(sandbox->pathForKey(urlKey));
        if (all.empty())
            return nullptr;
        auto parameters = all.back();
        parameters.erase("sign");
        parameters.erase("requestTime");
        return parameters;
    }
    bool waitForCall(const std::string& urlKey, size_t count = 1)
    {
        return waitForRequests(sandbox->pathForKey(urlKey), count);
    }

    // Clears a row's field and types into it as a person does.
    void retype(const std::shared_ptr<AddedInsuredView>& row, const std::string& text)
    {
        row->descField()->setText("");
        ASSERT_TRUE(type(row->descField(), text));
    }
    bool tapRightBarButton(const std::shared_ptr<UIViewController>& screen)
    {
        auto item = screen->navigationItem()->rightBarButtonItem();
        return item && tap(navigation->navigationBar()->viewForItem(item.get()));
    }

    // The electronic-policy addresses of user 1's paid orders in the sandbox.
    std::vector<std::string> policyAddresses()
    {
        return sandbox->withState([&](SandboxState& state) {
            ensureOrdersSeeded(state, sandbox->baseURL());
            std::vector<std::string> addresses;
            for (const auto& order : state.table("insuranceOrders"))
                for (const auto& person : order.value("users", nlohmann::json::array()))
                    if (!sandboxText(person, "epolicyurl").empty() && sandboxText(order, "userId") == "1")
                        addresses.push_back(sandboxText(person, "epolicyurl"));
            return addresses;
        });
    }
    std::shared_ptr<BaseViewController> root;
    std::shared_ptr<UINavigationController> navigation;
    std::unique_ptr<StubServer> stub;
};
