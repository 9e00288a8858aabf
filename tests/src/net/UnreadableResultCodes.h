#pragma once

#include "DamagingProxy.h"

#include <nlohmann/json.hpp>

#include <vector>

// Damages of a reply's result code beside a text of the server's own: each makes a damaged reply,
// whichever service it reaches and whatever that text says.
inline std::vector<ReplyDamage> unreadableResultCodes()
{
    return {
        {"a result code that is no number", DamagingProxy::onEnvelope([](nlohmann::json& e) {
             e["resultCode"] = "abc";
             e["resultMsg"] = "系统维护中";
         })},
        {"no result code", DamagingProxy::onEnvelope([](nlohmann::json& e) {
             e.erase("resultCode");
             e["resultMsg"] = "系统维护中";
         })},
    };
}
