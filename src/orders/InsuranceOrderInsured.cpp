/*
 * Maps one insured person of an order's detail to and from JSON through a shared field table.
 */
#include "orders/InsuranceOrderInsured.h"

using ModelMapping::Presence;
using I = InsuranceOrderInsured;

const ModelMapping::FieldTable<InsuranceOrderInsured>& InsuranceOrderInsured::fieldTable()
{
    // No field is Required, so a person lacking some of them is still listed. ID is read from the
    // reply key "id".
    static const auto table = ModelMapping::FieldTable<I>()
                                  .text("birthDate", &I::birthDate)
                                  .text("docNo", &I::docNo)
                                  .text("docType", &I::docType)
                                  .text("ID", &I::ID, Presence::Optional, "id")
                                  .text("name", &I::name);
    return table;
}
