#include "rewards/MyTeamAndGoldCore.h"

#include "common/UserRole.h"
#include "net/NXNetworkCore.h"

#include <utility>

namespace {

void postToMoney(const std::string& path, const nlohmann::json& parameters,
                 std::function<void(const nlohmann::json& payload)> onPayload, ServiceFailure failed)
{
    auto task = NXNetworkCore::sharedCore().dataTaskWithMethod(
        "POST", NXNetworkCore::baseURLString() + path, parameters,
        [onPayload = std::move(onPayload)](const std::string&, const nlohmann::json& payload) { onPayload(payload); },
        [failed = std::move(failed)](const NSError& error) { ServiceError::report(failed, error); });
    task->resume();
}

} // namespace

void MyTeamAndGoldCore::getMyteamListWithUserId(const std::string& userId, TeamBlock success, ServiceFailure failed)
{
    postToMoney(
        "/money/queryUserDownList.do", {{"userid", userId}},
        [success = std::move(success)](const nlohmann::json& payload) {
            std::vector<MyTeamModel> members;
            if (payload.is_object())
                if (auto list = payload.find("list"); list != payload.end())
                    members = MyTeamModel::fieldTable().mapListSkippingInvalid(*list);
            if (success)
                success(members);
        },
        std::move(failed));
}

void MyTeamAndGoldCore::getShareUrlWithUserId(const std::string& userId, PayloadBlock success, ServiceFailure failed)
{
    postToMoney(
        "/money/insertQRcode.do", {{"userid", userId}},
        [success = std::move(success)](const nlohmann::json& payload) {
            if (success)
                success(payload);
        },
        std::move(failed));
}

void MyTeamAndGoldCore::getMyGoldDataWithUserId(const std::string& userId, const std::string& type,
                                                PayloadBlock success, ServiceFailure failed)
{
    postToMoney(
        "/money/queryMoney.do", {{"userid", userId}, {"type", type}},
        [success = std::move(success)](const nlohmann::json& payload) {
            if (success)
                success(payload);
        },
        std::move(failed));
}

std::string MyTeamAndGoldCore::goldTypeForRole(const std::optional<std::string>& role)
{
    const auto kind = role ? UserRoles::fromServerText(*role) : std::nullopt;
    return kind == UserRole::TourGuide ? "1" : "2";
}
