// The User centre's own calls: the products and happiness index of the header's bubbles
// (data/usercentre/happiness.json) and the feedback form, whose texts are kept in memory once checked
// (bounded, and a few a user).
#include "SandboxLimits.h"
#include "SandboxServer.h"
#include "SandboxText.h"

#include <string>

namespace {

using nlohmann::json;

// Rows of the tables "happiness" (by user id) and "feedback" (by its number, in the order it came).
class UserCentreStore {
public:
    explicit UserCentreStore(SandboxState& state) : m_state(state) {}
    static constexpr const char* kStoreName = "userCentre";
    static std::vector<SandboxTable> tables() { return {{"happiness", "", {}, true}, {"feedback", "userId", {}}}; }
    void eachRow(const std::string& table, const SandboxRowVisitor& visit) const
    {
        if (table == "happiness")
            for (const auto& [userId, record] : happiness.items())
                visit(userId, record);
        if (table == "feedback")
            for (size_t at = 0; at < feedback.size(); ++at)
                visit(std::to_string(at), feedback[at]);
    }
    std::optional<json> row(const std::string& table, const std::string& key) const
    {
        if (table == "happiness")
            return happiness.contains(key) ? std::optional<json>(happiness.at(key)) : std::nullopt;
        const size_t at = std::strtoul(key.c_str(), nullptr, 10);
        return at < feedback.size() ? std::optional<json>(feedback[at]) : std::nullopt;
    }
    void loadRow(const std::string& table, const std::string& key, const json& body)
    {
        if (table == "happiness")
            happiness[key] = body;
        else
            feedback.push_back(body);
    }
    void addFeedback(json entry)
    {
        m_state.changed(kStoreName, "feedback", std::to_string(feedback.size()));
        feedback.push_back(std::move(entry));
    }

    SandboxState& m_state;
    json happiness = json::object();
    json feedback = json::array();
};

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
    userCentre(state).addFeedback(json{{"userId", userId}, {"feedContent", content}});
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
                userCentre(state).happiness = state.data("usercentre/happiness").value("users", json::object());
            },
            addRoutes};
}
