#pragma once

#include "UITabBarController.h"

// The application's main frame: five navigation stacks in a fixed order that other screens use as
// indexes (0 Home, 1 Guarantee, 2 Mall, 3 Messages, 4 User centre).
class RootViewController : public UITabBarController {
public:
    static std::shared_ptr<RootViewController> create() { return std::make_shared<RootViewController>(); }
    enum TabIndex : long { TabHome = 0, TabGuarantee = 1, TabShop = 2, TabMessage = 3, TabUserCenter = 4 };

    void viewDidLoad() override;

private:
    void layoutAllSubViewController();
};
