#include "catalogue/GuaranteeTableViewController.h"

GuaranteeTableViewController::GuaranteeTableViewController() : PlaceholderViewController("保障") {}
