#include "home/HomeViewController.h"

HomeViewController::HomeViewController() : PlaceholderViewController("首页") {}
