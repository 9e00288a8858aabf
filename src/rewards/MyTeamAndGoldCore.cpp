#include "rewards/MyTeamAndGoldCore.h"

#include "common/UserRole.h"
#include "net/ServiceCall.h"

#include <utility>

namespace {

// The calls under "/money/", on the older core; `decode` reads the accepted payload.
template <class T>
void postToMoney(const std::string& path, nlohmann::json parameters,
                 Expected<T> (*decode)(const nlohmann::json& payload), std::function<void(const T&)> success,
                 ServiceFailure failed)
{
    auto request = ServiceRequest::atPath(path, std::move(parameters));
    request.core = RequestCore::Older;
    ServiceCall::call<T>(
        request, [decode](ReplyEnvelope& envelope) -> Expected<T> { return decode(ServiceCall::payloadOf(envelope)); },
        ServiceCall::answer<T>(std::move(success), std::move(failed)));
}

Expected<GoldFigures> goldOfPayload(const nlohmann::json& payload)
{
    auto gold = GoldFigures::ofPayload(payload);
    if (!gold)
        return ServiceError::badReply();
    return std::move(*gold);
}

Expected<ShareLinks> linksOfPayload(const nlohmann::json& payload)
{
    return ShareLinks::ofPayload(payload);
}

Expected<std::vector<MyTeamModel>> membersOfPayload(const nlohmann::json& payload)
{
    std::vector<MyTeamModel> members;
    if (payload.is_object())
        if (auto list = payload.find("list"); list != payload.end())
            members = MyTeamModel::fieldTable().mapListSkippingInvalid(*list);
    return members;
}

} // namespace

void MyTeamAndGoldCore::getMyteamListWithUserId(const std::string& userId, TeamBlock success, ServiceFailure failed)
{
    postToMoney<std::vector<MyTeamModel>>("/money/queryUserDownList.do", {{"userid", userId}}, membersOfPayload,
                                          std::move(success), std::move(failed));
}

void MyTeamAndGoldCore::getShareUrlWithUserId(const std::string& userId, ShareBlock success, ServiceFailure failed)
{
    postToMoney<ShareLinks>("/money/insertQRcode.do", {{"userid", userId}}, linksOfPayload, std::move(success),
                            std::move(failed));
}

void MyTeamAndGoldCore::getMyGoldDataWithUserId(const std::string& userId, const std::string& type, GoldBlock success,
                                                ServiceFailure failed)
{
    postToMoney<GoldFigures>("/money/queryMoney.do", {{"userid", userId}, {"type", type}}, goldOfPayload,
                             std::move(success), std::move(failed));
}

std::string MyTeamAndGoldCore::goldTypeForRole(const std::optional<std::string>& role)
{
    const auto kind = role ? UserRoles::fromServerText(*role) : std::nullopt;
    return kind == UserRole::TourGuide ? "1" : "2";
}
