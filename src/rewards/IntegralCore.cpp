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
    request.badCodeKeepsServerText = true;
    request.badCodeText = request.refusalText;
    return request;
}

// Every goods' stock and price, in an object or in lists of them, is a count where it is given.
bool countsAreSane(const nlohmann::json& msg)
{
    if (msg.is_array()) {
        for (const auto& item : msg)
            if (!countsAreSane(item))
                return false;
        return true;
    }
    if (!msg.is_object())
        return true;
    for (const char* key : {"stock", "consumptionintegral"})
        if (const auto it = msg.find(key); it != msg.end() && !it->is_null() && !SaneValues::countOf(*it))
            return false;
    return true;
}

template <class T>
void callIntegral(const std::string& urlKey, nlohmann::json parameters,
                  std::function<Expected<T>(const nlohmann::json& msg)> decode, std::function<void(Expected<T>)> done)
{
    ServiceCall::call<T>(
        integralRequest(urlKey, std::move(parameters)),
        [decode = std::move(decode)](ReplyEnvelope& envelope) { return decode(ServiceCall::payloadOf(envelope)); },
        std::move(done));
}

} // namespace

void IntegralCore::getIntegralProductWithType(const std::string& type, GoodsBlock success, ServiceFailure failed)
{
    callIntegral<std::vector<IntegralModel>>(
        "getIntegraProduct", {{"type", type}},
        [](const nlohmann::json& msg) -> Expected<std::vector<IntegralModel>> {
            // A negative, fractional or huge stock or price comes from a damaged reply: none of it is shown.
            if (!countsAreSane(msg))
                return ServiceError::badReply();
            return IntegralModel::goodsOfPayload(msg);
        },
        ServiceCall::answer<std::vector<IntegralModel>>(std::move(success), std::move(failed)));
}

void IntegralCore::exchangeIntegralToGoods(const std::string& goodsId, const std::string& userId,
                                           const std::string& exchangeUser, const std::string& address,
                                           const std::string& exchangeCount, DoneBlock success, ServiceFailure failed)
{
    const nlohmann::json parameters = {{"goodsId", goodsId},
                                       {"userId", userId},
                                       {"exchangeUser", exchangeUser},
                                       {"address", address},
                                       {"exchangeCount", exchangeCount}};
    callIntegral<Done>(
        "exchangeIntegralToGoods", parameters, [](const nlohmann::json&) -> Expected<Done> { return Done{}; },
        ServiceCall::answer<Done>(std::move(success), std::move(failed)));
}

void IntegralCore::getIntegralRuleSuccess(RulesBlock success, ServiceFailure failed)
{
    using Rules = std::optional<std::vector<IntegralRuleModel>>;
    callIntegral<Rules>(
        "getIntegralRule", nlohmann::json::object(),
        [](const nlohmann::json& msg) -> Expected<Rules> {
            if (msg.is_null())
                return Rules();
            if (msg.is_object())
                return Rules(std::vector<IntegralRuleModel>{});
            return Rules(IntegralRuleModel::fieldTable().mapList(msg));
        },
        ServiceCall::answer<Rules>(std::move(success), std::move(failed)));
}

void IntegralCore::getUserAvailIntergralWithUserId(const std::string& userId, PointsBlock success,
                                                   ServiceFailure failed)
{
    callIntegral<std::string>(
        "getIntegralsByUserId", {{"userId", userId}},
        [](const nlohmann::json& msg) -> Expected<std::string> {
            auto points = ModelMapping::textOf(msg);
            if (!points || !SaneValues::countOf(msg))
                return ServiceError::badReply();
            return std::move(*points);
        },
        ServiceCall::answer<std::string>(std::move(success), std::move(failed)));
}
