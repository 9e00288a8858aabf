#include "accounts/LoginViewController.h"

std::shared_ptr<LoginViewController> LoginViewController::create()
{
    return std::make_shared<LoginViewController>();
}
