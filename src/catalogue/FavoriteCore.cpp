#include "catalogue/FavoriteCore.h"

#include "common/AccountManager.h"
#include "common/NXText.h"
#include "net/NXNetworkCore.h"
#include "net/ServiceCall.h"

#include "Dispatch.h"

namespace {

std::shared_ptr<NSURLSessionDataTask> notSignedIn(FavoriteCore::FailedBlock failed)
{
    if (failed)
        dispatch_async(dispatch_get_main_queue(),
                       [failed = std::move(failed)] { failed(ServiceError::notSent(FavoriteCore::kNotSignedInText)); });
    return nullptr;
}

std::shared_ptr<NSURLSessionDataTask> send(const std::string& urlString, const nlohmann::json& parameters,
                                           std::function<void(const nlohmann::json& payload)> onSuccess,
                                           FavoriteCore::FailedBlock failed)
{
    ServiceRequest request;
    request.url = urlString;
    request.parameters = parameters;
    request.core = RequestCore::Older;
    return ServiceCall::call<nlohmann::json>(
        request, [](ReplyEnvelope& envelope) -> Expected<nlohmann::json> { return ServiceCall::payloadOf(envelope); },
        ServiceCall::answer<nlohmann::json>(std::move(onSuccess), std::move(failed)));
}

// The signed-in user's id and role as the favourite calls send them; nothing without a user.
std::optional<nlohmann::json> userParameters()
{
    auto profile = AccountManager::signedInUser();
    if (!profile || NXText::isBlankString(profile->userId))
        return std::nullopt;
    nlohmann::json parameters = {{"userId", *profile->userId}};
    if (const auto role = profile->userRole())
        parameters["type"] = UserRoles::serverText(*role);
    return parameters;
}

} // namespace

std::shared_ptr<NSURLSessionDataTask>
FavoriteCore::queryFavoriteListWithSuccess(std::function<void(const std::vector<FavoriteModel>&)> success,
                                           FailedBlock failed)
{
    auto parameters = userParameters();
    if (!parameters)
        return notSignedIn(std::move(failed));
    return send(
        NXNetworkCore::getURLStringByKey("selectAllCollection"), *parameters,
        [success = std::move(success)](const nlohmann::json& payload) {
            const auto favorites = FavoriteModel::fieldTable().mapListSkippingInvalid(payload);
            if (success)
                success(favorites);
        },
        std::move(failed));
}

std::shared_ptr<NSURLSessionDataTask>
FavoriteCore::addToFavorite(const std::string& productId, std::function<void(const std::string& favoriteId)> success,
                            FailedBlock failed)
{
    auto parameters = userParameters();
    if (!parameters)
        return notSignedIn(std::move(failed));
    (*parameters)["productId"] = productId;
    return send(
        NXNetworkCore::getURLStringByKey("addCollection"), *parameters,
        [success = std::move(success)](const nlohmann::json& payload) {
            if (success)
                success(payload.is_string() ? payload.get<std::string>() : payload.dump());
        },
        std::move(failed));
}

std::shared_ptr<NSURLSessionDataTask> FavoriteCore::deleteFavorite(const std::string& productId,
                                                                   std::function<void()> success, FailedBlock failed)
{
    const auto uid = AccountManager::readUID();
    if (NXText::isBlankString(uid))
        return notSignedIn(std::move(failed));
    const nlohmann::json parameters = {{"productId", productId}, {"userId", *uid}};
    return send(
        NXNetworkCore::getURLStringByKey("deleteCollection"), parameters,
        [success = std::move(success)](const nlohmann::json&) {
            if (success)
                success();
        },
        std::move(failed));
}

std::shared_ptr<NSURLSessionDataTask> FavoriteCore::batchDeleteFavorite(const std::vector<std::string>& ids,
                                                                        std::function<void()> success,
                                                                        FailedBlock failed)
{
    std::string joined;
    for (size_t i = 0; i < ids.size(); ++i)
        joined += (i ? "," : "") + ids[i];
    const nlohmann::json parameters = {{"ids", joined}};
    return send(
        NXNetworkCore::baseURLString() + "/userCenter/deleteAllCollections.do", parameters,
        [success = std::move(success)](const nlohmann::json&) {
            if (success)
                success();
        },
        std::move(failed));
}

std::optional<std::string> FavoriteCore::userId()
{
    auto profile = AccountManager::signedInUser();
    return profile ? profile->userId : std::nullopt;
}

std::optional<std::string> FavoriteCore::role()
{
    auto profile = AccountManager::signedInUser();
    return profile ? profile->role : std::nullopt;
}
