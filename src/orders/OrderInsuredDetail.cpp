/*
 * Copies the product, total and persons out of the order form's reading, dereferencing each person
 * so that the result holds them by value.
 */
#include "orders/OrderInsuredDetail.h"

OrderInsuredDetail OrderInsuredDetail::of(const GuaranteeOrderDetail& order)
{
    OrderInsuredDetail detail{order.insuranceModel, order.price, {}};
    detail.persons.reserve(order.values.persons.size());
    for (const auto& person : order.values.persons)
        detail.persons.push_back(*person);
    return detail;
}

OrderInsuredDetail OrderInsuredDetail::fromRecord(const nlohmann::json& record)
{
    return of(GuaranteeOrderDetail::fromRecord(record));
}
