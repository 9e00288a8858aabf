#pragma once

#include "ui/BaseViewController.h"

#include <memory>

// "披露信息": one picture of the application's disclosures at the top of a grey page.
class UndisclosedInfoViewController : public BaseViewController {
public:
    static std::shared_ptr<UndisclosedInfoViewController> create()
    {
        return std::make_shared<UndisclosedInfoViewController>();
    }
    void viewDidLoad() override;
};
