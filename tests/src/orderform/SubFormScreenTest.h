#pragma once

#include "../catalogue/CatalogueScreenTest.h"

#include "NSUserDefaults.h"
#include "OrderStore.h"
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
    void push(const std::shared_ptr<UIViewController>& screen)
    {
        navigation->pushViewController(screen, false);
        settle();
    }
    std::shared_ptr<UIViewController> top() const { return navigation->topViewController(); }
    // Lets a pop or push animation finish.
    void finishAnimations() { advance(0.6); }

    // The parameters of the last request to a URL key's path (without the signature fields).
    nlohmann::json lastCallTo(const std::string& urlKey) const { return lastParameters(sandbox->pathForKey(urlKey)); }
    bool waitForCall(const std::string& urlKey, size_t count = 1)
    {
        return waitForRequests(sandbox->pathForKey(urlKey), count);
    }

    // A row of a person's form by its title (证件类型, 证件号码, 出生日期...).
    std::shared_ptr<AddedInsuredView> formRow(const std::string& title) const
    {
        return containerShowing<AddedInsuredView>(title);
    }
    std::shared_ptr<UITextField> rowField(const std::string& title) const
    {
        auto field = findIn<UITextField>(formRow(title));
        EXPECT_TRUE(field) << title;
        return field;
    }
    // What a row's field shows; "<none>" when no such row is shown.
    std::string rowText(const std::string& title) const
    {
        auto field = findIn<UITextField>(formRow(title));
        return field ? field->text() : "<none>";
    }
    // Clears a row's field and types into it as a person does.
    void retype(const std::string& title, const std::string& text)
    {
        auto field = rowField(title);
        ASSERT_TRUE(field);
        field->setText("");
        ASSERT_TRUE(tapAndType(field, text));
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
            std::vector<std::string> addresses;
            for (const auto& order : state.store<OrderStore>().all())
                for (const auto& person : order.value("users", nlohmann::json::array()))
                    if (!sandboxText(person, "epolicyurl").empty() && sandboxText(order, "userId") == "1")
                        addresses.push_back(sandboxText(person, "epolicyurl"));
            return addresses;
        });
    }
    std::shared_ptr<BaseViewController> root;
    std::shared_ptr<UINavigationController> navigation;
};
