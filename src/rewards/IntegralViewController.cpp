#include "rewards/IntegralViewController.h"

IntegralViewController::IntegralViewController() : PlaceholderViewController("我的积分") {}
