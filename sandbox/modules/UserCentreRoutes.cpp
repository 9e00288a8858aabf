// The User centre's own calls: the products and happiness index of the header's bubbles
// (data/usercentre/happiness.json) and the feedback form, whose texts are kept in memory once checked
// (bounded, and a few a user).
#include "SandboxLimits.h"
#include "SandboxServer.h"
#include "SandboxText.h"
#include "UserCentreStore.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;

UserCentreStore& userCentre(SandboxState& state)
{
    return state.store<UserCentreStore>();
}

SandboxReply productsAndHappiness(const SandboxRequest& request, const SandboxReadView& view)
{
    const std::string userId = request.param("userid");
    if (!isSignedIn(userId))
        return SandboxReply::notSignedIn();
    const auto user = view.row(UserCentreStore::kStoreName, "happiness", userId);
    if (!user)
        return SandboxReply::ok(json{{"productNames", ""}, {"happinessindex", "0"}});
    return SandboxReply::ok(*user);
}

// As many as the form's counter allows, and a few a user may send.
constexpr size_t kMostFeedbackCharacters = 200;
constexpr size_t kFeedbacksAnHour = 5;
constexpr size_t kFeedbacksADay = 20;

SandboxReply submitFeedBack(const SandboxRequest& request, SandboxState& state)
{
    const std::string userId = request.param("userId");
    if (!isSignedIn(userId))
        return SandboxReply::notSignedIn();
    const std::string content = request.param("feedContent");
    if (content.find_first_not_of(' ') == std::string::npos)
        return SandboxReply::failure("1", "反馈内容不能为空");
    if (sandboxCharacterCount(content) > kMostFeedbackCharacters || !sandboxIsPlainText(content, true))
        return SandboxReply::failure("1", "反馈内容格式不正确");
    if (!state.store<SandboxLimits>().take(
            {{"feedback:" + userId, {{3600, kFeedbacksAnHour}, {86400, kFeedbacksADay}}}}))
        return SandboxReply::failure("1", "反馈过于频繁，请稍后再试");
    userCentre(state).addFeedback(userId, json{{"userId", userId}, {"feedContent", content}});
    return SandboxReply::ok(nullptr, "提交成功");
}

void addRoutes(SandboxServer& server)
{
    server.addReaderEndpointForKey("getProductsAndHappyIndex", productsAndHappiness);
    server.addSignedEndpointForKey("submitFeedBack", submitFeedBack);
}

} // namespace

SandboxModule userCentreModule()
{
    return {"usercentre",
            [](SandboxState& state, const std::string&) {
                userCentre(state).seed(state.data("usercentre/happiness").value("users", json::object()));
            },
            addRoutes};
}
