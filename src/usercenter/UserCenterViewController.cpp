#include "usercenter/UserCenterViewController.h"

UserCenterViewController::UserCenterViewController() : PlaceholderViewController("个人中心") {}
