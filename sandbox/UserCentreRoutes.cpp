// The User centre's own calls: the products and happiness index of the header's bubbles
// (data/usercentre/happiness.json) and the feedback form, whose texts are kept in memory.
#include "SandboxServer.h"
#include "SandboxText.h"

#include <string>

namespace {

using nlohmann::json;

class UserCentreStore {
public:
    explicit UserCentreStore(SandboxState&) {}
    json happiness = json::object();
    json feedback = json::array();
};

// Reaching the store through this function marks it as changed for the next commit, even when a
// handler only reads it.
UserCentreStore& userCentre(SandboxState& state)
{
    return state.store<UserCentreStore>();
}

SandboxReply productsAndHappiness(const SandboxRequest& request, SandboxState& state)
{
    // Spelt `userid` here but `userId` in submitFeedBack. SandboxCalls::actsForAnother knows both
    // spellings and refuses a signed-in id other than the session's before a handler runs.
    const std::string userId = request.param("userid");
    if (!isSignedIn(userId))
        return SandboxReply::notSignedIn();
    const json& users = userCentre(state).happiness;
    auto user = users.find(userId);
    // A user without an entry gets an empty product list and index "0" rather than a failure.
    if (user == users.end())
        return SandboxReply::ok(json{{"productNames", ""}, {"happinessindex", "0"}});
    return SandboxReply::ok(*user);
}

SandboxReply submitFeedBack(const SandboxRequest& request, SandboxState& state)
{
    const std::string userId = request.param("userId");
    if (!isSignedIn(userId))
        return SandboxReply::notSignedIn();
    const std::string content = request.param("feedContent");
    if (content.empty())
        return SandboxReply::failure("1", "反馈内容不能为空");
    // Entries are appended without looking for duplicates, so sending the same text twice keeps it
    // twice.
    userCentre(state).feedback.push_back(json{{"userId", userId}, {"feedContent", content}});
    return SandboxReply::ok(nullptr, "提交成功");
}

void addRoutes(SandboxServer& server)
{
    server.addSignedEndpointForKey("getProductsAndHappyIndex", productsAndHappiness);
    server.addSignedEndpointForKey("submitFeedBack", submitFeedBack);
}

} // namespace

SandboxModule userCentreModule()
{
    return {"usercentre",
            [](SandboxState& state, const std::string&) {
                // Replaces the whole table with the sample file's "users" object, keyed by user
                // id, which productsAndHappiness looks up.
                userCentre(state).happiness = state.data("usercentre/happiness").value("users", json::object());
            },
            addRoutes};
}
