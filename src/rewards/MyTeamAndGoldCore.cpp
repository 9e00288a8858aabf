#include "rewards/MyTeamAndGoldCore.h"

#include "UserRole.h"
#include "net/ServiceCall.h"

#include <utility>

namespace {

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

void MyTeamAndGoldCore::getMyteamListWithUserId(const std::string& userId, ServiceAnswer<Team> done)
{
    ServiceCall::callForPayload<Team>(ServiceRequest::olderAtPath("/money/queryUserDownList.do", {{"userid", userId}}),
                                      membersOfPayload, std::move(done));
}

void MyTeamAndGoldCore::getShareUrlWithUserId(const std::string& userId, ServiceAnswer<ShareLinks> done)
{
    ServiceCall::callForPayload<ShareLinks>(ServiceRequest::olderAtPath("/money/insertQRcode.do", {{"userid", userId}}),
                                            linksOfPayload, std::move(done));
}

void MyTeamAndGoldCore::getMyGoldDataWithUserId(const std::string& userId, const std::string& type,
                                                ServiceAnswer<GoldFigures> done)
{
    ServiceCall::callForPayload<GoldFigures>(
        ServiceRequest::olderAtPath("/money/queryMoney.do", {{"userid", userId}, {"type", type}}), goldOfPayload,
        std::move(done));
}

std::string MyTeamAndGoldCore::goldTypeForRole(const std::optional<std::string>& role)
{
    const auto kind = role ? UserRoles::fromServerText(*role) : std::nullopt;
    return kind == UserRole::TourGuide ? "1" : "2";
}

bool MyTeamAndGoldCore::isNoGold(const NSError& error)
{
    return error.domain == ServiceError::kServerDomain && error.code == kNoGoldCode;
}
