/*
 * Maps one entry of the order list between JSON and InsuranceOrderModel. Most fields are text,
 * some are kept as raw JSON through the raw helper, and "price" fills two members at once: the
 * server's text and the parsed Money. An entry lacking a Required key, or whose price is no valid
 * amount, gives no model.
 */
#include "orders/InsuranceOrderModel.h"

using ModelMapping::Presence;
using M = InsuranceOrderModel;

namespace {

// A field kept as the server sends it (any JSON value).
ModelMapping::FieldTable<M>& raw(ModelMapping::FieldTable<M>& table, const char* name, nlohmann::json M::*member)
{
    // Both lambdas capture member by value because the table keeps them long after this call has
    // returned. The setter accepts any value, so a field that comes as a string in one reply and
    // as an object in another is held unchanged.
    return table.object(
        name,
        [member](M& record, const nlohmann::json& value) {
            record.*member = value;
            return true;
        },
        [member](const M& record) { return record.*member; });
}

} // namespace

const ModelMapping::FieldTable<InsuranceOrderModel>& InsuranceOrderModel::fieldTable()
{
    // A lambda builds the table because raw is a free function and cannot stand inside the chain
    // of calls. It changes t in place, so its result can be ignored.
    static const auto table = [] {
        ModelMapping::FieldTable<M> t;
        t.text("policyNo", &M::policyNo, Presence::Required)
            .text("epolicyno", &M::epolicyno)
            .text("productName", &M::productName, Presence::Required)
            .object(
                "price",
                [](M& record, const nlohmann::json& value) {
                    const auto text = ModelMapping::textOf(value);
                    const auto amount = text ? Money::parse(*text) : std::nullopt;
                    // amount has a value only when text has one, so *text can be read below. Zero
                    // passes; a negative or unparsable price fails this Required field.
                    if (!amount || amount->isNegative())
                        return false;
                    // price and amount are set together, and only after the checks, so they agree.
                    // With "12.5", price stays "12.5" while amount holds the parsed value. Code
                    // that changes price elsewhere must set amount too.
                    record.price = *text;
                    record.amount = *amount;
                    return true;
                },
                [](const M& record) { return record.price ? nlohmann::json(*record.price) : nlohmann::json(); },
                Presence::Required)
            .text("status", &M::status, Presence::Required, "state");
        raw(t, "users", &M::users);
        t.text("productspecialty", &M::productspecialty, Presence::Required)
            .text("producttypename", &M::producttypename, Presence::Required)
            .text("productimage", &M::productimage)
            .text("startDate", &M::startDate, Presence::Required)
            .text("endDate", &M::endDate, Presence::Required)
            .text("buyDate", &M::buyDate, Presence::Required)
            .text("productId", &M::productId, Presence::Required);
        raw(t, "productclause", &M::productclause);
        raw(t, "notice", &M::notice);
        raw(t, "noticePhone", &M::noticePhone);
        raw(t, "email", &M::email);
        raw(t, "productplan", &M::productplan);
        raw(t, "customer", &M::customer);
        raw(t, "usersCount", &M::usersCount);
        raw(t, "reserved1", &M::reserved1);
        t.text("reserved4", &M::reserved4)
            .text("sales", &M::sales)
            .text("count", &M::count)
            .text("epolicyurl", &M::epolicyurl);
        return t;
    }();
    return table;
}
