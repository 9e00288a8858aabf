#pragma once

#include "ui/BaseViewController.h"
#include "ui/Palette.h"

#include <memory>
#include <string>

class UILabel;

// "我的余额": the cash balance in yuan, as the stored profile holds it. Sends no request.
class MyBalanceViewController : public BaseViewController {
public:
    static std::shared_ptr<MyBalanceViewController> create() { return std::make_shared<MyBalanceViewController>(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override { return NavigationBarStyle::opaque(Palette::loginBlue()); }

    // The stored profile's balance as the server wrote it, "0" when there is none.
    static std::string storedBalance();

private:
    void setupUI();

    std::shared_ptr<UIView> m_mainView;
    std::shared_ptr<UILabel> m_balance;
};
