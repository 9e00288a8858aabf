#pragma once

#include "catalogue/FavoriteModel.h"

#include "NSURLSession.h"
#include "net/ServiceAnswer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The signed-in user's favourite products on the server: list, add, remove one or several. All calls
// go through the older core; class operations only, each returns its started task (null when the
// call was not sent because nobody is signed in; the answer is then a not-sent error on a later
// turn).
class FavoriteCore {
public:
    // The favourites in reply order; records without "collectionId" or "productId" are left out and a
    // reply without a list gives an empty list.
    static std::shared_ptr<NSURLSessionDataTask>
    queryFavoriteListWithSuccess(ServiceAnswer<std::vector<FavoriteModel>> answer);
    // The new favourite record's id (the reply's "msg", as text).
    static std::shared_ptr<NSURLSessionDataTask> addToFavorite(const std::string& productId,
                                                               ServiceAnswer<std::string> answer);
    static std::shared_ptr<NSURLSessionDataTask> deleteFavorite(const std::string& productId,
                                                                ServiceAnswer<Done> answer);
    // Removes favourite records by their ids, sent joined with ",".
    static std::shared_ptr<NSURLSessionDataTask> batchDeleteFavorite(const std::vector<std::string>& ids,
                                                                     ServiceAnswer<Done> answer);

    // The stored profile's user id and role (read anew each time).
    static std::optional<std::string> userId();
    static std::optional<std::string> role();

    static constexpr const char* kNotSignedInText = "请先登录";
};
