/*
 * Describes how an insurance add-on is read from JSON, through one table built on first use and
 * shared afterwards.
 */
#include "flights/AirGuaranteeModel.h"

using ModelMapping::Presence;

const ModelMapping::FieldTable<AirGuaranteeModel>& AirGuaranteeModel::fieldTable()
{
    static const ModelMapping::FieldTable<AirGuaranteeModel> table = [] {
        ModelMapping::FieldTable<AirGuaranteeModel> t;
        // "isSelect" may be missing from a product; AirTicketNetCore::requestAirGuaranteeList()
        // sets it to true after mapping whatever the reply held.
        t.text("ID", &AirGuaranteeModel::ID, Presence::Required, "id")
            .money("price", &AirGuaranteeModel::price, Presence::Required)
            .text("productspecialty", &AirGuaranteeModel::productspecialty, Presence::Required)
            .text("productname", &AirGuaranteeModel::productname, Presence::Required)
            .boolean("isSelect", &AirGuaranteeModel::isSelect, Presence::Optional);
        return t;
    }();
    return table;
}
