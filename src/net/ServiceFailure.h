#pragma once

#include "NSError.h"

#include <functional>
#include <string>

// How every service reports a failure: one error value (domain, code, text for the user). Transport
// failures keep the session's NSURLErrorDomain error; a reply whose result code is not success
// carries that code and the server's text; a body that cannot be read is a bad reply; a call
// not sent for want of something says so in its own domain.
using ServiceFailure = std::function<void(const NSError& error)>;

namespace ServiceError {

// Replies the server answered with a non-success result code: the code and the server's text.
inline constexpr const char* kServerDomain = "com.travonix.server";
// Bodies that are not the reply expected (not JSON, not an envelope, no readable result code).
inline constexpr const char* kBadReplyDomain = "com.travonix.badreply";
inline constexpr long kBadReplyCode = -1011;
// A reply read whole whose model (a record, or an item of a list) cannot be built: screens may tell
// it their own way (an empty list, a text of their own).
inline constexpr long kUnreadableModelCode = -1012;
// Calls not sent because something they need is missing (nobody signed in, a number absent).
inline constexpr const char* kNotSentDomain = "com.travonix.notsent";
inline constexpr long kNotSentCode = -1;
// The text shown for a bad reply where a service has no text of its own.
inline constexpr const char* kBadReplyText = "服务器返回的数据格式不正确";

inline NSError server(long code, std::string text)
{
    return NSError::make(kServerDomain, code, std::move(text));
}

inline NSError badReply(std::string text = kBadReplyText)
{
    return NSError::make(kBadReplyDomain, kBadReplyCode, std::move(text));
}

inline NSError unreadableModel(std::string text = kBadReplyText)
{
    return NSError::make(kBadReplyDomain, kUnreadableModelCode, std::move(text));
}

inline bool isUnreadableModel(const NSError& error)
{
    return error.domain == kBadReplyDomain && error.code == kUnreadableModelCode;
}

inline NSError notSent(std::string text)
{
    return NSError::make(kNotSentDomain, kNotSentCode, std::move(text));
}

// Calls `failure` when it is set.
inline void report(const ServiceFailure& failure, const NSError& error)
{
    if (failure)
        failure(error);
}

} // namespace ServiceError
