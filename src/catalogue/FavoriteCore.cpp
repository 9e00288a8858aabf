/*
 * Sends the favourite calls to the server and turns their payloads into typed answers. Listing and
 * adding start from userParameters, which gives the user's id and role or nothing; deleting one
 * favourite needs only the stored user id. When that identity is missing, these three go through
 * notSignedIn instead of the network. Requests are built with ServiceRequest::older and handed to
 * ServiceCall together with a function that reads the payload.
 */
#include "catalogue/FavoriteCore.h"

#include "common/AccountManager.h"
#include "common/NXText.h"
#include "net/AFNetworkCore.h"
#include "net/ServiceCall.h"

#include "Dispatch.h"

#include <utility>

namespace {

template <class T> std::shared_ptr<NSURLSessionDataTask> notSignedIn(ServiceAnswer<T> answer)
{
    // The error is dispatched rather than delivered here, so the caller has the null task back
    // before its answer runs. An empty answer is skipped, as calling it would throw.
    if (answer)
        dispatch_async(dispatch_get_main_queue(),
                       [answer = std::move(answer)] { answer(ServiceError::notSent(FavoriteCore::kNotSignedInText)); });
    return nullptr;
}

// The signed-in user's id and role as the favourite calls send them; nothing without a user.
std::optional<nlohmann::json> userParameters()
{
    auto profile = AccountManager::signedInUser();
    if (!profile || NXText::isBlankString(profile->userId))
        return std::nullopt;
    nlohmann::json parameters = {{"userId", *profile->userId}};
    // The role is optional: without one the request goes out with the user id and no "type".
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
    return ServiceCall::callForPayload<Favorites>(
        ServiceRequest::older(AFNetworkCore::getURLStringByKey("selectAllCollection"), std::move(*parameters)),
        [](nlohmann::json payload) -> Expected<Favorites> {
            // Records that fail the table's required fields are dropped one by one, so a bad
            // record does not cost the user the rest of the list.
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
    return ServiceCall::callForPayload<std::string>(
        ServiceRequest::older(AFNetworkCore::getURLStringByKey("addCollection"), std::move(*parameters)),
        [](nlohmann::json payload) -> Expected<std::string> {
            // A string is taken as it is, because dump would put quotes around it; another type
            // becomes its JSON text, so the number 42 gives "42".
            return payload.is_string() ? payload.get<std::string>() : payload.dump();
        },
        std::move(answer));
}

std::shared_ptr<NSURLSessionDataTask> FavoriteCore::deleteFavorite(const std::string& productId,
                                                                   ServiceAnswer<Done> answer)
{
    // Reads the stored id directly instead of using userParameters, so no role is sent with this
    // call.
    const auto uid = AccountManager::readUID();
    if (NXText::isBlankString(uid))
        return notSignedIn(std::move(answer));
    return ServiceCall::callForPayload<Done>(ServiceRequest::older(AFNetworkCore::getURLStringByKey("deleteCollection"),
                                                                   {{"productId", productId}, {"userId", *uid}}),
                                             ServiceCall::nothingToRead, std::move(answer));
}

std::shared_ptr<NSURLSessionDataTask> FavoriteCore::batchDeleteFavorite(const std::vector<std::string>& ids,
                                                                        ServiceAnswer<Done> answer)
{
    std::string joined;
    // The comma goes before each id but the first: 7, 8 and 9 become "7,8,9".
    for (size_t i = 0; i < ids.size(); ++i)
        joined += (i ? "," : "") + ids[i];
    return ServiceCall::callForPayload<Done>(
        ServiceRequest::older(AFNetworkCore::baseURLString() + "/userCenter/deleteAllCollections.do",
                              {{"ids", joined}}),
        ServiceCall::nothingToRead, std::move(answer));
}

std::optional<std::string> FavoriteCore::userId()
{
    auto profile = AccountManager::signedInUser();
    // No profile and a profile without an id look the same to the caller.
    return profile ? profile->userId : std::nullopt;
}

std::optional<std::string> FavoriteCore::role()
{
    auto profile = AccountManager::signedInUser();
    // The role as stored, whereas userParameters sends the text that UserRoles::serverText gives
    // for it.
    return profile ? profile->role : std::nullopt;
}
