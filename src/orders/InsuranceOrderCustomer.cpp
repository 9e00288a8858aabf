/*
 * Maps the JSON record of an order's policy holder to and from an InsuranceOrderCustomer through
 * one shared field table. InsuranceOrderDetailModel uses that table to read its "customer" object
 * and to write it back.
 */
#include "orders/InsuranceOrderCustomer.h"

using ModelMapping::Presence;
using C = InsuranceOrderCustomer;

const ModelMapping::FieldTable<InsuranceOrderCustomer>& InsuranceOrderCustomer::fieldTable()
{
    // Built on the first call and shared from then on. customerFlag, postCode and sex are not
    // Required, so a record without them still gives a customer.
    static const auto table = ModelMapping::FieldTable<C>()
                                  .text("birthDate", &C::birthDate, Presence::Required)
                                  .text("customerFlag", &C::customerFlag)
                                  .text("customerName", &C::customerName, Presence::Required)
                                  .text("customerType", &C::customerType, Presence::Required)
                                  .text("docNo", &C::docNo, Presence::Required)
                                  .text("docType", &C::docType, Presence::Required)
                                  .text("email", &C::email, Presence::Required)
                                  .text("phoneNo", &C::phoneNo, Presence::Required)
                                  .text("postCode", &C::postCode)
                                  .text("sex", &C::sex);
    return table;
}
