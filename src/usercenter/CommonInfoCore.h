#pragma once

#include "net/ServiceAnswer.h"
#include "usercenter/CommonAddressModel.h"
#include "usercenter/CommonInfoRequests.h"
#include "usercenter/CommonVisitorInfoModel.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// The signed-in user's frequent travellers and mailing addresses on the server: list, add, edit and
// delete. Class operations only; every call is a POST through the newer core with both headers and
// answers once, on the main queue. A failure carries the server's result code: "600" answers an
// empty list.
class CommonInfoCore {
public:
    using DoneBlock = ServiceAnswer<Done>;
    // The new record's id as the server sends it.
    using SavedBlock = ServiceAnswer<std::string>;

    static constexpr long kEmptyListCode = 600;

    // A list whose record cannot be read (a traveller without "userid" or "addtime") is a failure.
    static void getCommonInfoTourist(const std::string& userId,
                                     ServiceAnswer<std::vector<CommonVisitorInfoModel>> done);
    static void addCommonInfoTourist(const std::string& userId, const TravellerRequest& traveller, SavedBlock done);
    static void EditCommonInfoTourist(const std::string& addId, const TravellerRequest& traveller, DoneBlock done);
    static void deleteCommonInfoTourist(const std::string& addId, DoneBlock done);

    static void getCommonInfoAddress(const std::string& userId, ServiceAnswer<std::vector<CommonAddressModel>> done);
    // Adds the address, or with `addId` edits that one; answers the saved record's id.
    static void EditorAddCommonInfoAddress(const std::string& userId, const std::optional<std::string>& addId,
                                           const AddressRequest& address, SavedBlock done);
    static void deleteCommonAddressInfo(const std::string& addId, DoneBlock done);

    // Whether a failure is the server's empty-list answer.
    static bool isEmptyList(const NSError& error);
};
