#pragma once

#include "NSError.h"
#include "net/ReplyEnvelope.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// How the application meets a server that does not (or no longer) count its session as signed in:
// the reply "请先登录" with result code 1. A call sent as the signed-in user signs that user out once,
// in the server's words, and is asked again as a visitor, so that what anybody may see still shows.
namespace SignedOutReplies {

inline constexpr long kNotSignedInCode = 1;
inline constexpr const char* kNotSignedInText = "请先登录";

// Who a call is sent as: the signed-in user and the session stored when it was sent.
struct Sender {
    std::string userId;
    std::optional<std::string> sessionId;
};
// The signed-in user a call is sent as now; nothing when nobody is signed in.
std::optional<Sender> currentSender();

// Whether an envelope (whatever the call makes of its result code) or a failure is the server's
// "not signed in".
bool isNotSignedIn(const ReplyEnvelope& envelope);
bool isNotSignedIn(const NSError& error);
// The failure that envelope stands for: code 1 with the server's text.
NSError notSignedIn(const ReplyEnvelope& envelope);

// Signs `sender` out with the server's words `text` when it is still the one signed in with the
// same session (once: a later refusal finds nobody signed in). Whether nobody is signed in now, so
// that the call may be asked again as a visitor; false when another sign-in has come since.
bool signOut(const Sender& sender, const std::string& text);

// The parameters a visitor sends: those naming the user ("userid", "userId", "userID") left out.
nlohmann::json asVisitor(nlohmann::json parameters, const std::string& userId);

} // namespace SignedOutReplies
