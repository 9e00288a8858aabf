/*
 * Ties the server's JSON for a trip order to TripOrderModel through one field table, and turns the
 * raw state number into the enum. An entry joins a JSON key to a member with a kind (text,
 * integer, money and so on) and, where given, a presence rule. Passengers are nested: the order's
 * table hands their list to FlightuserModel's own table, both when reading and when writing. The
 * member orderstatus keeps the number as received, so code that needs the enum goes through
 * status(), as isRefunding() does.
 */
#include "flights/TripOrderModel.h"

using ModelMapping::Presence;

// Checks the range before the cast, so a state this code has no name for never becomes an enum
// value: 2 gives Refund, while 3 or -1 gives none. With none, isRefunding() is false, because an
// empty optional does not equal Refund.
std::optional<TripOrderStatus> TripOrderModel::status() const
{
    if (orderstatus < 0 || orderstatus > 2)
        return std::nullopt;
    return static_cast<TripOrderStatus>(orderstatus);
}

const ModelMapping::FieldTable<TripOrderModel>& TripOrderModel::fieldTable()
{
    // The lambda runs once, on the first call; later calls return a reference to the same table,
    // which lives until the program ends.
    static const ModelMapping::FieldTable<TripOrderModel> table = [] {
        using M = TripOrderModel;
        ModelMapping::FieldTable<M> t;
        t.boolean("isSelected", &M::isSelected, Presence::Ignored)
            .text("flightnumber", &M::flightnumber)
            .text("userid", &M::userid)
            .text("orgairport", &M::orgairport)
            .text("orgflight", &M::orgflight)
            .text("mailingaddress", &M::mailingaddress)
            .text("orderno", &M::orderno)
            .text("dstflight", &M::dstflight)
            .integer("paytype", &M::paytype, Presence::Required)
            .text("invoice", &M::invoice)
            .text("arrivaltime", &M::arrivaltime, Presence::Required)
            .text("shippingspace", &M::shippingspace)
            .text("flightuserid", &M::flightuserid)
            .text("airline", &M::airline)
            .text("contactphone", &M::contactphone)
            .text("insurance", &M::insurance)
            .text("courier", &M::courier)
            .text("ID", &M::ID, Presence::Optional, "id")
            .boolean("isreimbursement", &M::isreimbursement, Presence::Required)
            .integer("orderstatus", &M::orderstatus, Presence::Required)
            .text("isbuyinsurance", &M::isbuyinsurance)
            .text("dstairport", &M::dstairport)
            .money("price", &M::price)
            .text("departuretime", &M::departuretime, Presence::Required)
            .text("username", &M::username)
            .money("childjjranyouprice", &M::childjjranyouprice)
            .money("childprice", &M::childprice)
            .real("creattime", &M::creattime, Presence::Required)
            .text("date", &M::date)
            .money("jjranyouprice", &M::jjranyouprice, Presence::Required)
            .text("policyid", &M::policyid)
            .text("timelong", &M::timelong, Presence::Required)
            .object(
                "flightuser",
                [](M& order, const nlohmann::json& value) {
                    // Mapped into a local first, so order.flightuser is replaced only when the
                    // list could be read; false reports the failure to the table.
                    auto passengers = FlightuserModel::fieldTable().mapList(value);
                    if (!passengers)
                        return false;
                    order.flightuser = std::move(*passengers);
                    return true;
                },
                [](const M& order) {
                    // Made an array explicitly, so an order without passengers is written as []
                    // and not as the null of a default json value.
                    nlohmann::json list = nlohmann::json::array();
                    for (const auto& passenger : order.flightuser)
                        list.push_back(FlightuserModel::fieldTable().dictionary(passenger));
                    return list;
                },
                Presence::Required)
            .text("arrtime", &M::arrtime)
            .text("dettime", &M::dettime)
            .text("dstcity", &M::dstcity)
            .text("orgcity", &M::orgcity)
            .text("iseat", &M::iseat)
            .money("totalprice", &M::totalprice)
            .text("policy", &M::policy)
            .text("policyprice", &M::policyprice)
            .text("productplanid", &M::productplanid)
            .text("refundticket", &M::refundticket);
        return t;
    }();
    return table;
}
