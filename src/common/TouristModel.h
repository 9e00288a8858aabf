#pragma once

#include "UserRole.h"
#include "common/ModelMapping.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The signed-in user's profile: 38 texts built from the "msg" object of the login and user-information
// replies (user id from "id", required; every other field optional) and archived by AccountManager.
class TouristModel {
public:
    using Text = std::optional<std::string>;

    Text userId;
    Text nickname;
    Text gender;
    Text telephone;
    Text headimage;
    Text password;
    Text availableintegral;
    Text allintegral;
    Text bankcardcount;
    Text infocount;
    Text ordercount;
    Text feedback;
    Text tradingvolume;
    Text role;
    Text address;
    Text mediationcasecount;
    Text qq;
    Text wechat;
    Text weibo;
    Text status;
    Text paypassword;
    Text balance;
    Text openid;
    Text birthday;
    Text credentialType;
    Text credentialsNo;
    Text email;
    Text happinessIndex;
    Text realname;
    Text region;
    Text province;
    Text city;
    Text creditcode;
    Text corporatename;
    Text rejectreason;
    Text detailAddress;
    Text backgroundPicture;
    Text random;

    // The kind of user the stored "role" text names; nothing when it is absent or names none.
    std::optional<UserRole> userRole() const { return role ? UserRoles::fromServerText(*role) : std::nullopt; }

    // The profile of a reply object; nothing when it is not an object, has no "id", or holds a value
    // no profile has (see isSaneField): a damaged reply.
    static std::optional<TouristModel> modelWithJSON(const nlohmann::json& object);

    // The archive record: field name -> text for every stored field. The referral code and the two
    // password fields of the server's record are not stored (no reader needs them on the device).
    // Decoding leaves out a stored value no profile has, so a profile stored before it was checked
    // never reaches a screen.
    nlohmann::json encodeWithCoder() const;
    static TouristModel decodeWithCoder(const nlohmann::json& record);

    // Whether a field's text is one a profile can hold: names and texts of sane lengths, points
    // whole and within bounds, balance and happiness index amounts, the birthday a sane date.
    static bool isSaneField(const std::string& name, const std::string& text);

    // Names of the fields that the archive holds, in archive order.
    static const std::vector<std::string>& archivedFieldNames();

    static const ModelMapping::FieldTable<TouristModel>& fieldTable();

    bool operator==(const TouristModel&) const = default;
};
