#pragma once

#include "NSError.h"
#include "net/ServiceAnswer.h"
#include "rewards/GoldReplies.h"
#include "rewards/MyTeamModel.h"

#include <optional>
#include <string>
#include <vector>

// Gold figures, the referral team and the recruiting link, on the older request core (fixed paths
// under "/money/"). Each call answers once, on the main queue; a refusal (such as "600",
// "暂时没有数据") is the failure with the server's text.
class MyTeamAndGoldCore {
public:
    using Team = std::vector<MyTeamModel>;

    // Members from the payload's "list", in order; elements that are no member are left out.
    static void getMyteamListWithUserId(const std::string& userId, ServiceAnswer<Team> done);
    static void getShareUrlWithUserId(const std::string& userId, ServiceAnswer<ShareLinks> done);
    // type "1" a tour guide's gold, "2" any other user's.
    static void getMyGoldDataWithUserId(const std::string& userId, const std::string& type,
                                        ServiceAnswer<GoldFigures> done);

    // The gold type of a stored role text: "1" for a tour guide, "2" otherwise.
    static std::string goldTypeForRole(const std::optional<std::string>& role);
    // The refusal of a user who has no gold ("600", "暂时没有数据"): nothing to tell.
    static bool isNoGold(const NSError& error);
    static constexpr long kNoGoldCode = 600;
};
