#pragma once

#include "net/ServiceFailure.h"
#include "rewards/GoldReplies.h"
#include "rewards/MyTeamModel.h"

#include <functional>
#include <string>
#include <vector>

// Gold figures, the referral team and the recruiting link, on the older request core (fixed paths
// under "/money/"). Exactly one block answers each call, on the main queue; a refusal (such as
// "600", "暂时没有数据") reaches the failed block with the server's text.
class MyTeamAndGoldCore {
public:
    using TeamBlock = std::function<void(const std::vector<MyTeamModel>& members)>;
    using GoldBlock = std::function<void(const GoldFigures& gold)>;
    using ShareBlock = std::function<void(const ShareLinks& links)>;

    // Members from the payload's "list", in order; elements that are no member are left out.
    static void getMyteamListWithUserId(const std::string& userId, TeamBlock success, ServiceFailure failed);
    static void getShareUrlWithUserId(const std::string& userId, ShareBlock success, ServiceFailure failed);
    // type "1" a tour guide's gold, "2" any other user's.
    static void getMyGoldDataWithUserId(const std::string& userId, const std::string& type, GoldBlock success,
                                        ServiceFailure failed);

    // The gold type of a stored role text: "1" for a tour guide, "2" otherwise.
    static std::string goldTypeForRole(const std::optional<std::string>& role);
};
