// The User centre's own calls: the products and happiness index of the header's bubbles
// (data/usercentre/happiness.json) and the feedback form, whose texts are kept in memory once checked
// (bounded, and a few a user).
#include "SandboxLimits.h"
#include "SandboxServer.h"
#include "SandboxText.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;

// Rows of the tables "happiness" (by user id) and "feedback" (each user's in the order they came),
// both read one user at a time when that user's rows are first needed.
class UserCentreStore {
public:
    explicit UserCentreStore(SandboxState& state) : m_state(state) {}
    static constexpr const char* kStoreName = "userCentre";
    static std::vector<SandboxTable> tables()
    {
        return {{"happiness", "", {}, true, true}, {"feedback", "userId", {}, false, true}};
    }
    void eachRow(const std::string& table, const SandboxRowVisitor& visit) const
    {
        if (table == "happiness")
            for (const auto& [userId, record] : m_happiness)
                visit(userId, record);
        if (table == "feedback")
            for (const auto& [userId, entries] : m_feedback)
                for (const auto& [key, entry] : entries)
                    visit(key, entry);
    }
    std::optional<json> row(const std::string& table, const std::string& key) const
    {
        return sandboxRowAmong(*this, table, key);
    }
    void loadRow(const std::string& table, const std::string& key, const json& body)
    {
        if (table == "happiness") {
            m_happiness[key] = body;
            return;
        }
        if (!body.is_object() || sandboxText(body, "userId").empty())
            throw std::runtime_error("a feedback is an object with its user");
        m_feedback[sandboxText(body, "userId")].emplace_back(key, body);
    }
    void forgetRowsOf(const std::string& table, const std::string& userId)
    {
        if (table == "happiness")
            m_happiness.erase(userId);
        else
            m_feedback.erase(userId);
    }

    void seed(const json& users)
    {
        for (const auto& [userId, record] : users.items())
            m_happiness[userId] = record;
    }
    // A feedback of the user's, under the user's id and its number among the user's.
    void addFeedback(const std::string& userId, json entry)
    {
        m_state.readUserRows(kStoreName, "feedback", userId);
        auto& own = m_feedback[userId];
        const std::string key = userId + "/" + std::to_string(own.size());
        m_state.changed(kStoreName, "feedback", key);
        own.emplace_back(key, std::move(entry));
    }

private:
    SandboxState& m_state;
    std::map<std::string, json> m_happiness;                                     // of the users read
    std::map<std::string, std::vector<std::pair<std::string, json>>> m_feedback; // by user, key and entry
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
