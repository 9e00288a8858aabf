#pragma once

#include "UINavigationController.h"

// A navigation controller that does what the platform's does; no feature creates one.
class BaseNavigationController : public UINavigationController {};
