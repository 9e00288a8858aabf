/*
 * Recognises the server's "not signed in" answer and prepares the repeat as a visitor.
 * ServiceCall::send takes the sender before the request leaves, and signOut later compares it with
 * the account state of that moment.
 */
#include "net/SignedOutReplies.h"

#include "common/AccountManager.h"
#include "common/ModelMapping.h"
#include "net/ServiceFailure.h"

namespace SignedOutReplies {

std::optional<Sender> currentSender()
{
    if (!AccountManager::loginStatus())
        return std::nullopt;
    return Sender{AccountManager::getLoginUserId().value_or(""), AccountManager::sessionId()};
}

bool isNotSignedIn(const ReplyEnvelope& envelope)
{
    const auto& code = envelope.resultCode;
    const auto number = code && !code->is_boolean() ? ModelMapping::integerOf(*code) : std::nullopt;
    // Code and text must both match, since code 1 with another text is an ordinary refusal; a
    // missing or boolean code never matches.
    return number == kNotSignedInCode && envelope.messageText() == kNotSignedInText;
}

bool isNotSignedIn(const NSError& error)
{
    return error.domain == ServiceError::kServerDomain && error.code == kNotSignedInCode &&
           error.localizedDescription == kNotSignedInText;
}

NSError notSignedIn(const ReplyEnvelope& envelope)
{
    return ServiceError::server(kNotSignedInCode, envelope.messageText().value_or(kNotSignedInText));
}

bool signOut(const Sender& sender, const std::string& text)
{
    // When several calls are refused together, the first signs out and the others still get true,
    // so each is repeated.
    if (!AccountManager::loginStatus())
        return true;
    if (AccountManager::getLoginUserId().value_or("") != sender.userId ||
        AccountManager::sessionId() != sender.sessionId)
        return false;
    AccountManager::logout(text);
    return true;
}

nlohmann::json asVisitor(nlohmann::json parameters, const std::string& userId)
{
    if (!parameters.is_object())
        return parameters;
    for (const char* key : {"userid", "userId", "userID"}) {
        // A key holding a different user's id stays, so a call about somebody else still names
        // them.
        const auto named = parameters.find(key);
        if (named != parameters.end() && ModelMapping::textOf(*named) == userId)
            parameters.erase(named);
    }
    return parameters;
}

} // namespace SignedOutReplies
