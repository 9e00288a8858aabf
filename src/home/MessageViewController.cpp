#include "home/MessageViewController.h"

MessageViewController::MessageViewController() : PlaceholderViewController("消息") {}
