#include "home/NewShopViewController.h"

NewShopViewController::NewShopViewController() : PlaceholderViewController("商城") {}
