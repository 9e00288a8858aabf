#include "catalogue/FavoriteCore.h"

#include "common/AccountManager.h"
#include "common/NXText.h"
#include "net/NXNetworkCore.h"
#include "net/ServiceCall.h"

#include "Dispatch.h"

#include <utility>

namespace {

template <class T> std::shared_ptr<NSURLSessionDataTask> notSignedIn(ServiceAnswer<T> answer)
{
    if (answer)
        dispatch_async(dispatch_get_main_queue(),
                       [answer = std::move(answer)] { answer(ServiceError::notSent(FavoriteCore::kNotSignedInText)); });
    return nullptr;
}

template <class T>
std::shared_ptr<NSURLSessionDataTask> send(const std::string& urlString, nlohmann::json parameters,
                                           std::function<Expected<T>(nlohmann::json payload)> decode,
                                           ServiceAnswer<T> answer)
{
    ServiceRequest request;
    request.url = urlString;
    request.parameters = std::move(parameters);
    request.core = RequestCore::Older;
    return ServiceCall::callForPayload<T>(request, std::move(decode), std::move(answer));
}

Expected<Done> nothingToRead(const nlohmann::json&)
{
    return Done{};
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
FavoriteCore::queryFavoriteListWithSuccess(ServiceAnswer<std::vector<FavoriteModel>> answer)
{
    using Favorites = std::vector<FavoriteModel>;
    auto parameters = userParameters();
    if (!parameters)
        return notSignedIn(std::move(answer));
    return send<Favorites>(
        NXNetworkCore::getURLStringByKey("selectAllCollection"), std::move(*parameters),
        [](nlohmann::json payload) -> Expected<Favorites> {
            return FavoriteModel::fieldTable().mapListSkippingInvalid(payload);
        },
        std::move(answer));
}

std::shared_ptr<NSURLSessionDataTask> FavoriteCore::addToFavorite(const std::string& productId,
                                                                  ServiceAnswer<std::string> answer)
{
    auto parameters = userParameters();
    if (!parameters)
        return notSignedIn(std::move(answer));
    (*parameters)["productId"] = productId;
    return send<std::string>(
        NXNetworkCore::getURLStringByKey("addCollection"), std::move(*parameters),
        [](nlohmann::json payload) -> Expected<std::string> {
            return payload.is_string() ? payload.get<std::string>() : payload.dump();
        },
        std::move(answer));
}

std::shared_ptr<NSURLSessionDataTask> FavoriteCore::deleteFavorite(const std::string& productId,
                                                                   ServiceAnswer<Done> answer)
{
    const auto uid = AccountManager::readUID();
    if (NXText::isBlankString(uid))
        return notSignedIn(std::move(answer));
    return send<Done>(NXNetworkCore::getURLStringByKey("deleteCollection"),
                      {{"productId", productId}, {"userId", *uid}}, nothingToRead, std::move(answer));
}

std::shared_ptr<NSURLSessionDataTask> FavoriteCore::batchDeleteFavorite(const std::vector<std::string>& ids,
                                                                        ServiceAnswer<Done> answer)
{
    std::string joined;
    for (size_t i = 0; i < ids.size(); ++i)
        joined += (i ? "," : "") + ids[i];
    return send<Done>(NXNetworkCore::baseURLString() + "/userCenter/deleteAllCollections.do", {{"ids", joined}},
                      nothingToRead, std::move(answer));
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
