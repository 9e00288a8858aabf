#pragma once

#include "home/MessageModel.h"
#include "net/ServiceFailure.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The signed-in user's messages on the newer request core: the whole list, deleting several, marking
// one read. Every call names its caller in the request header (the server acts only on the caller's
// own messages); none carries the security header. Exactly one block answers, once, on the main queue.
class MessageNetCore {
public:
    // The messages in reply order; a message that cannot be read is left out and logged. Nothing
    // when the reply carries no list.
    using ListBlock = std::function<void(const std::optional<std::vector<MessageModel>>& messages)>;
    // Whether the server took the request.
    using AcceptedBlock = std::function<void(bool accepted)>;

    static constexpr long kNoMessagesCode = 600;

    // All messages of the user. "600" (no messages) fails with the server's code and an empty text;
    // another refusal with the server's text.
    static void requestAllMessages(const std::string& userId, ListBlock success, ServiceFailure failed);
    // `ids` joined with ",". A refusal is a success with false and no text.
    static void deleteMessages(const std::string& ids, AcceptedBlock success, ServiceFailure failed);
    // A refusal fails with the server's text.
    static void changeMyMsgHasreadWithMsgID(const std::string& msgId, AcceptedBlock success, ServiceFailure failed);
};
