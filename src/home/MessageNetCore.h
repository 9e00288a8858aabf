#pragma once

#include "home/MessageModel.h"
#include "net/ServiceAnswer.h"

#include <string>
#include <vector>

// The signed-in user's messages on the newer request core: the whole list, deleting several, marking
// one read. Every call names its caller in the request header (the server acts only on the caller's
// own messages); none carries the security header. Each call answers once, on the main queue.
class MessageNetCore {
public:
    // The messages in reply order; a message that cannot be read is left out and logged. None when
    // the reply carries no list.
    using Messages = std::vector<MessageModel>;

    static constexpr long kNoMessagesCode = 600;

    // All messages of the user. "600" (no messages) fails with the server's code and an empty text;
    // another refusal with the server's text.
    static void requestAllMessages(const std::string& userId, ServiceAnswer<Messages> done);
    // `ids` joined with ","; answers whether the server took the request. A refusal is a success
    // with false and no text.
    static void deleteMessages(const std::string& ids, ServiceAnswer<bool> done);
    // A refusal fails with the server's text.
    static void changeMyMsgHasreadWithMsgID(const std::string& msgId, ServiceAnswer<Done> done);
};
