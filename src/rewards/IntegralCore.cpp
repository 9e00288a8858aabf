#include "rewards/IntegralCore.h"

#include "common/ModelMapping.h"
#include "rewards/RewardsCall.h"

#include <utility>

namespace {

// Runs `onPayload` with "msg" (null when absent) for a success envelope, else reports the refusal.
std::function<void(ReplyEnvelope&)> integralPayload(std::function<void(const nlohmann::json&)> onPayload,
                                                    ServiceFailure failed)
{
    return [onPayload = std::move(onPayload), failed = std::move(failed)](ReplyEnvelope& envelope) {
        if (!envelope.succeeded())
            return ServiceError::report(failed, RewardsCall::refusal(envelope));
        onPayload(envelope.msg ? *envelope.msg : nlohmann::json());
    };
}

} // namespace

void IntegralCore::getIntegralProductWithType(const std::string& type, GoodsBlock success, ServiceFailure failed)
{
    RewardsCall::post("getIntegraProduct", {{"type", type}},
                      integralPayload(
                          [success = std::move(success)](const nlohmann::json& msg) {
                              if (success)
                                  success(IntegralModel::goodsOfPayload(msg));
                          },
                          failed),
                      failed);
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
    RewardsCall::post("exchangeIntegralToGoods", parameters,
                      integralPayload(
                          [success = std::move(success)](const nlohmann::json&) {
                              if (success)
                                  success();
                          },
                          failed),
                      failed);
}

void IntegralCore::getIntegralRuleSuccess(RulesBlock success, ServiceFailure failed)
{
    RewardsCall::post("getIntegralRule", nlohmann::json::object(),
                      integralPayload(
                          [success = std::move(success)](const nlohmann::json& msg) {
                              if (!success)
                                  return;
                              if (msg.is_null())
                                  return success(std::nullopt);
                              if (msg.is_object())
                                  return success(std::vector<IntegralRuleModel>{});
                              success(IntegralRuleModel::fieldTable().mapList(msg));
                          },
                          failed),
                      failed);
}

void IntegralCore::getUserAvailIntergralWithUserId(const std::string& userId, PointsBlock success,
                                                   ServiceFailure failed)
{
    RewardsCall::post("getIntegralsByUserId", {{"userId", userId}},
                      integralPayload(
                          [success = std::move(success), failed](const nlohmann::json& msg) {
                              const auto points = ModelMapping::textOf(msg);
                              if (!points)
                                  return ServiceError::report(failed, ServiceError::badReply());
                              if (success)
                                  success(*points);
                          },
                          failed),
                      failed);
}
