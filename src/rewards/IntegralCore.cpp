/*
 * Each call builds a request from a URL key and JSON parameters and hands ServiceCall a mapping
 * function and the caller's answer. The mapping turns the payload into the typed result or into a
 * bad-reply error. Its strictness differs by call: goods and points must hold sane counts, rules
 * fall back to an empty list, and the exchange ignores its payload.
 */
#include "rewards/IntegralCore.h"

#include "common/ModelMapping.h"
#include "common/SaneValues.h"
#include "net/ServiceCall.h"

#include <utility>

namespace {

// The points calls: both headers, "请求失败" for a refusal without text.
ServiceRequest integralRequest(const std::string& urlKey, nlohmann::json parameters)
{
    auto request = ServiceRequest::atKey(urlKey, std::move(parameters));
    request.refusalText = "请求失败";
    return request;
}

// Every goods' stock and price, in an object or in lists of them, is a count where it is given.
bool countsAreSane(const nlohmann::json& msg)
{
    // Recurses into nested lists, so one bad count fails the whole payload: [{"stock": 3},
    // {"stock": -1}] is refused although its first goods is fine.
    if (msg.is_array()) {
        for (const auto& item : msg)
            if (!countsAreSane(item))
                return false;
        return true;
    }
    // A bare text, number or null holds no counts; it passes here and later yields no goods.
    if (!msg.is_object())
        return true;
    // An absent or null count passes, because a goods object may lack either key.
    for (const char* key : {"stock", "consumptionintegral"})
        if (const auto it = msg.find(key); it != msg.end() && !it->is_null() && !SaneValues::countOf(*it))
            return false;
    return true;
}

} // namespace

void IntegralCore::getIntegralProductWithType(const std::string& type, ServiceAnswer<Goods> done)
{
    ServiceCall::callForPayload<Goods>(
        integralRequest("getIntegraProduct", {{"type", type}}),
        [](const nlohmann::json& msg) -> Expected<Goods> {
            // A negative, fractional or huge stock or price comes from a damaged reply: none of it is shown.
            if (!countsAreSane(msg))
                return ServiceError::badReply();
            return IntegralModel::goodsOfPayload(msg);
        },
        std::move(done));
}

void IntegralCore::exchangeIntegralToGoods(const std::string& goodsId, const std::string& userId,
                                           const std::string& exchangeUser, const std::string& address,
                                           const std::string& exchangeCount, ServiceAnswer<Done> done)
{
    // The count travels as the text the caller gave; nothing is checked or converted on the way.
    const nlohmann::json parameters = {{"goodsId", goodsId},
                                       {"userId", userId},
                                       {"exchangeUser", exchangeUser},
                                       {"address", address},
                                       {"exchangeCount", exchangeCount}};
    ServiceCall::callForPayload<Done>(
        integralRequest("exchangeIntegralToGoods", parameters),
        [](const nlohmann::json&) -> Expected<Done> { return Done{}; }, std::move(done));
}

void IntegralCore::getIntegralRuleSuccess(ServiceAnswer<Rules> done)
{
    ServiceCall::callForPayload<Rules>(
        integralRequest("getIntegralRule", nlohmann::json::object()),
        [](const nlohmann::json& msg) -> Expected<Rules> {
            // A payload that is no list becomes an empty list and not a failure, so the caller's
            // success path still runs.
            if (!msg.is_array())
                return Rules{};
            return IntegralRuleModel::fieldTable().mapList(msg).value_or(Rules{});
        },
        std::move(done));
}

void IntegralCore::getUserAvailIntergralWithUserId(const std::string& userId, ServiceAnswer<std::string> done)
{
    ServiceCall::callForPayload<std::string>(
        integralRequest("getIntegralsByUserId", {{"userId", userId}}),
        [](const nlohmann::json& msg) -> Expected<std::string> {
            // textOf() supplies the text to return and countOf() tests that it is a count. A
            // payload of "abc" has a text but no count, so it ends as a bad reply.
            auto points = ModelMapping::textOf(msg);
            if (!points || !SaneValues::countOf(msg))
                return ServiceError::badReply();
            return std::move(*points);
        },
        std::move(done));
}
