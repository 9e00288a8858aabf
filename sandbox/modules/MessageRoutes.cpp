// The messages module: each user's messages (read and unread, with push dates and share pages), the
// list, deletion and the read mark for the signed-in caller's own messages, and the push service's
// door: an operator's message for a device alias joins that user's list and the answer is the
// notification the service delivers. Sample data comes from data/messages/messages.json.
#include "Digest.h"
#include "MessagePush.h"
#include "MessageStore.h"
#include "SandboxServer.h"
#include "SandboxText.h"

#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using nlohmann::json;

// Reaches the store through the state passed in, so it is used only while that state is at hand.
MessageStore& messageStore(SandboxState& state)
{
    return state.store<MessageStore>();
}

// Splits at commas and drops empty pieces, so "3,,5," gives "3" and "5". Blanks and repeated ids
// are kept as sent.
std::vector<std::string> messageIdsOf(const std::string& text)
{
    std::vector<std::string> ids;
    std::stringstream list(text);
    for (std::string id; std::getline(list, id, ',');)
        if (!id.empty())
            ids.push_back(id);
    return ids;
}

// The caller's messages as committed, newest first.
SandboxReply messageList(const SandboxRequest& request, const SandboxReadView& view)
{
    if (!isSignedIn(request.userId))
        return SandboxReply::notSignedIn();
    json list = json::array();
    view.rowsOf(MessageStore::kStoreName, "messages", request.userId, [&](const std::string& key, const json& body) {
        // Each row is checked before it joins the reply.
        MessageStore::checkMessage(key, body);
        list.push_back(body);
    });
    // Having no messages is answered with code 600 and not with an empty list.
    if (list.empty())
        return SandboxReply::failure("600", "暂无消息");
    // The rows arrive oldest first, so reversing them puts the newest on top.
    std::reverse(list.begin(), list.end());
    return SandboxReply::ok(std::move(list));
}

// Ownership is asked for the whole list before anything is removed, so one id that is not the
// caller's refuses the request and leaves the other messages in place.
SandboxReply deleteMessages(const SandboxRequest& request, SandboxState& state)
{
    if (!isSignedIn(request.userId))
        return SandboxReply::notSignedIn();
    const auto ids = messageIdsOf(request.param("ids"));
    if (ids.empty())
        return SandboxReply::failure("1", "请选择要删除的消息");
    if (!messageStore(state).owns(request.userId, ids))
        return SandboxReply::failure("1", "消息不存在");
    messageStore(state).remove(request.userId, ids);
    return SandboxReply::ok(nullptr, "删除成功");
}

// A missing message and another user's message get the same answer, so the reply does not reveal
// which ids exist.
SandboxReply markMessageRead(const SandboxRequest& request, SandboxState& state)
{
    if (!isSignedIn(request.userId))
        return SandboxReply::notSignedIn();
    const std::string id = request.param("id");
    if (id.empty() || !messageStore(state).owns(request.userId, {id}))
        return SandboxReply::failure("1", "消息不存在");
    messageStore(state).markRead(request.userId, id);
    return SandboxReply::ok(nullptr, "成功");
}

void addMessageRoutes(SandboxServer& server)
{
    server.addReaderEndpoint("/message/queryMessageList.do", messageList);
    server.addSignedEndpoint("/message/deleteMessages", deleteMessages);
    server.addSignedEndpoint("/message/setMessageIsRead.do", markMessageRead);

    // The push service's door (not the application's interface): signed with the service's key.
    server.http().Post(MessagePush::kSendPath, [&server](const httplib::Request& request, httplib::Response& response,
                                                         SandboxRequestContext& context) {
        const std::string alias = request.get_param_value("alias");
        const std::string text = request.get_param_value("text");
        const std::string sign = request.get_param_value("sign");
        // The key check, the new message and the unread count run within one withState call. The
        // response is written after it, from the payload returned.
        const auto payload = server.withState(context, [&](SandboxState& state) -> std::optional<json> {
            auto& store = messageStore(state);
            // An empty key refuses everything, since a signature made with it would need no
            // secret. The alias is the user id, so it must pass the same test as a signed-in
            // caller's. Nothing is stored until all four conditions hold.
            if (store.key().empty() || sign != MessagePush::signature(alias, text, store.key()) || !isSignedIn(alias) ||
                text.empty())
                return std::nullopt;
            const std::string id = store.add(alias, text, state.clock().now());
            // The unread count is asked after the message was added, so the badge reflects the
            // list as it now stands.
            return json{{"aps", {{"alert", text}, {"badge", store.unreadCount(alias)}, {"sound", "default"}}},
                        {"type", "1"},
                        {"messageId", id}};
        });
        // Every refusal looks alike, whether the signature, the alias or the text was at fault.
        // MessagePush::send turns this status into an empty result.
        if (!payload) {
            response.status = 403;
            response.set_content("refused", "text/plain");
            return;
        }
        response.set_content(payload->dump(), "application/json;charset=UTF-8");
    });
}

} // namespace

// Seeding takes the clock's current time, from which the samples can be dated, and the base URL.
SandboxModule messageModule()
{
    return {"messages",
            [](SandboxState& state, const std::string& baseURL) {
                messageStore(state).seed(state.data("messages/messages"), state.clock().now(), baseURL);
            },
            addMessageRoutes};
}
