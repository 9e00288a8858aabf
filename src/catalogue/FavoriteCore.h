#pragma once

#include "catalogue/FavoriteModel.h"

#include "NSURLSession.h"
#include "net/ServiceFailure.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The signed-in user's favourite products on the server: list, add, remove one or several. All calls
// go through the older core; class operations only, each returns its started task (null when the
// call was not sent because nobody is signed in; the failure block then answers on a later turn with
// a not-sent error).
class FavoriteCore {
public:
    using FailedBlock = ServiceFailure;

    // The favourites in reply order; records without "collectionId" or "productId" are left out and a
    // reply without a list gives an empty list.
    static std::shared_ptr<NSURLSessionDataTask>
    queryFavoriteListWithSuccess(std::function<void(const std::vector<FavoriteModel>&)> success, FailedBlock failed);
    // The success block gets the new favourite record's id (the reply's "msg", as text).
    static std::shared_ptr<NSURLSessionDataTask>
    addToFavorite(const std::string& productId, std::function<void(const std::string& favoriteId)> success,
                  FailedBlock failed);
    static std::shared_ptr<NSURLSessionDataTask> deleteFavorite(const std::string& productId,
                                                                std::function<void()> success, FailedBlock failed);
    // Removes favourite records by their ids, sent joined with ",".
    static std::shared_ptr<NSURLSessionDataTask> batchDeleteFavorite(const std::vector<std::string>& ids,
                                                                     std::function<void()> success, FailedBlock failed);

    // The stored profile's user id and role (read anew each time).
    static std::optional<std::string> userId();
    static std::optional<std::string> role();

    static constexpr const char* kNotSignedInText = "请先登录";
};
