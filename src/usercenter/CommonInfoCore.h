#pragma once

#include "net/ServiceAnswer.h"
#include "usercenter/CommonAddressModel.h"
#include "usercenter/CommonVisitorInfoModel.h"

#include <nlohmann/json.hpp>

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
    static void addCommonInfoTourist(const std::string& userId, const std::string& name, const std::string& usertype,
                                     const std::string& cardtype, const std::string& cardno,
                                     const std::string& cardname, const std::string& birthday, SavedBlock done);
    static void EditCommonInfoTourist(const std::string& addId, const std::string& name, const std::string& usertype,
                                      const std::string& cardtype, const std::string& cardno,
                                      const std::string& cardname, const std::string& birthday, DoneBlock done);
    static void deleteCommonInfoTourist(const std::string& addId, DoneBlock done);

    static void getCommonInfoAddress(const std::string& userId, ServiceAnswer<std::vector<CommonAddressModel>> done);
    // type 0 adds (no "id" is sent), 1 edits the address `addId`.
    static void EditorAddCommonInfoType(long type, const std::string& userId, const std::string& name,
                                        const std::string& province, const std::string& city, const std::string& area,
                                        const std::string& address, const std::string& zipcode,
                                        const std::string& telephone, const std::string& addId, SavedBlock done);
    static void deleteCommonAddressInfo(const std::string& addId, DoneBlock done);

    // Whether a failure is the server's empty-list answer.
    static bool isEmptyList(const NSError& error);
};
