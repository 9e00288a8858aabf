#pragma once

#include "orderform/GuaranteeOrderDetail.h"
#include "orders/InsuranceOrderDetailModel.h"
#include "orders/OrderInsuredDetail.h"

// One insurance order's detail as the order list opens it, read once from the server's record: the
// order itself, what the order form shows and changes, and the per-person detail of an individual
// product.
struct InsuranceOrderRecord {
    InsuranceOrderDetailModel model;
    GuaranteeOrderDetail form;
    OrderInsuredDetail insured;
};
