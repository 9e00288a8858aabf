#pragma once

#include "UIViewController.h"

// The template screen; it does what the platform's controller does and no feature creates it.
class ViewController : public UIViewController {};
