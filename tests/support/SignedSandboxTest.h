#pragma once

#include "SandboxFixture.h"

#include "Digest.h"
#include "NSBundle.h"
#include "PropertyList.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The sandbox fixture for tests that call the server over HTTP themselves, as a request core would:
// signed parameters, an identity header naming a user and the session a sign-in gave it.
class SignedSandboxTest : public SandboxFixture {
protected:
    httplib::Client client() const { return httplib::Client("127.0.0.1", sandbox->port()); }

    static std::string secret(const char* key)
    {
        auto secrets = PropertyList::readFile(NSBundle::mainBundle().bundlePath() + "/secrets.plist");
        return secrets ? secrets->value(key, std::string()) : std::string();
    }

    // The identity header of a caller: a user and a session id.
    struct Caller {
        std::string userId;
        std::string sessionId;
    };
    // A caller with a session the sandbox opened for the user, as a sign-in gives it.
    Caller signedInAs(const std::string& userId)
    {
        return {userId,
                sandbox->withState([&](SandboxState& state) { return state.store<SandboxSessions>().open(userId); })};
    }

    // Posts the parameters signed as a request core would sign them (keys here are ASCII, so byte
    // order is the signing order), with the newer or the older core's secret, naming `caller` in the
    // identity header when given.
    httplib::Result postSigned(const std::string& path, httplib::Params params, bool olderCore = false,
                               std::optional<Caller> caller = std::nullopt)
    {
        std::vector<std::pair<std::string, std::string>> pairs(params.begin(), params.end());
        std::sort(pairs.begin(), pairs.end());
        std::string text;
        for (const auto& [key, value] : pairs)
            if (!value.empty())
                text += (text.empty() ? "" : "&") + key + "=" + value;
        const std::string time = "1800000000000";
        const std::string appSecret = secret(olderCore ? "OlderCoreAppSecret" : "NewerCoreAppSecret");
        params.emplace("sign", md5Hex((text.empty() ? "" : text + "&") + "appsecret=" + appSecret + "&ntime=" + time));
        params.emplace("requestTime", time);
        auto http = client();
        httplib::Headers headers;
        if (caller)
            headers.emplace("x-travonix-req",
                            "200/1/1/1/" + caller->userId + "/test/" + randomUUIDString() + "/" + caller->sessionId);
        return http.Post("/travonix" + path, headers, params);
    }

    static nlohmann::json envelope(const httplib::Result& result)
    {
        return result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json();
    }
};
