#pragma once

#include "SandboxFixture.h"
#include "SandboxSessions.h"

#include "Digest.h"
#include "NSBundle.h"
#include "PropertyList.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The sandbox with a client of our own that signs its requests as a request core does, over real
// HTTP: for the server's own rules, without the application in between.
class SignedSandboxTest : public SandboxFixture {
protected:
    // These requests are signed here on the test's clock, so the server checks their times on it.
    SignedSandboxTest() { requestsOnTestClock = true; }
    // A client that waits for an answer far longer than the server takes on a crowded machine (the
    // library's own 5 s does not); a test of the server's own time limits sets its own.
    httplib::Client client() const
    {
        httplib::Client http("127.0.0.1", separateServerPort ? separateServerPort : sandbox->port());
        http.set_read_timeout(kAnswerSeconds);
        http.set_write_timeout(kAnswerSeconds);
        return http;
    }
    // A client whose connections come from another address of this machine (any 127.x.y.z), for
    // the limits the server keeps per address.
    httplib::Client clientFrom(const std::string& address) const
    {
        httplib::Client from = client();
        from.set_interface(address);
        return from;
    }
    static constexpr time_t kAnswerSeconds = 120;
    // Posts the parameters signed from that address.
    httplib::Result postFrom(const std::string& address, const std::string& to, httplib::Params params)
    {
        return clientFrom(address).Post("/travonix" + to, signedParams(std::move(params)));
    }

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

    // The signed parameters (keys here are ASCII, so byte order is the signing order) with the newer
    // or the older core's secret, at `time` (milliseconds since 1970): by default the test's clock,
    // one millisecond on for each request, so that no two carry one signature.
    httplib::Params signedParams(httplib::Params params, bool olderCore = false,
                                 std::optional<std::string> time = std::nullopt)
    {
        std::vector<std::pair<std::string, std::string>> pairs(params.begin(), params.end());
        std::sort(pairs.begin(), pairs.end());
        std::string text;
        for (const auto& [key, value] : pairs)
            if (!value.empty())
                text += (text.empty() ? "" : "&") + key + "=" + value;
        if (!time)
            time = std::to_string(static_cast<long long>(clock->now() * 1000) + m_sent++);
        const std::string appSecret = secret(olderCore ? "OlderCoreAppSecret" : "NewerCoreAppSecret");
        params.emplace("sign", md5Hex((text.empty() ? "" : text + "&") + "appsecret=" + appSecret + "&ntime=" + *time));
        params.emplace("requestTime", *time);
        return params;
    }

    static httplib::Headers identityOf(const std::optional<Caller>& caller)
    {
        httplib::Headers headers;
        if (caller)
            headers.emplace("x-travonix-req",
                            "200/1/1/1/" + caller->userId + "/test/" + randomUUIDString() + "/" + caller->sessionId);
        return headers;
    }

    // Posts the parameters signed, naming `caller` in the identity header when given.
    httplib::Result postSigned(const std::string& path, httplib::Params params, bool olderCore = false,
                               std::optional<Caller> caller = std::nullopt)
    {
        auto http = client();
        return http.Post("/travonix" + path, identityOf(caller), signedParams(std::move(params), olderCore));
    }
    // The same for a signed-in caller.
    httplib::Result postAs(const Caller& caller, const std::string& path, httplib::Params params)
    {
        return postSigned(path, std::move(params), false, caller);
    }

    // The user and the session that a reply header names: a sign-in's new session.
    static Caller sessionOf(const httplib::Result& result)
    {
        // "<code>/<user id>/<device>/<session>/<format>"
        const std::string header = result ? result->get_header_value("x-travonix-res") : std::string();
        std::vector<std::string> fields;
        for (size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
            end = header.find('/', start);
            fields.push_back(header.substr(start, end == std::string::npos ? end : end - start));
        }
        return fields.size() > 3 ? Caller{fields[1], fields[3]} : Caller{};
    }

    static nlohmann::json envelope(const httplib::Result& result)
    {
        return result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json();
    }
    // The answer's text ("no reply" without one), and whether it is a success.
    static std::string answerOf(const httplib::Result& result)
    {
        const nlohmann::json reply = envelope(result);
        return reply.is_object() ? reply.value("resultMsg", std::string()) : std::string("no reply");
    }
    static bool succeeded(const httplib::Result& result)
    {
        const nlohmann::json reply = envelope(result);
        return reply.is_object() && reply.value("resultCode", std::string()) == "0";
    }
    std::string path(const char* urlKey) const { return sandbox->pathForKey(urlKey); }
    // Expects a success when `refusal` is empty, and that refusal's text otherwise.
    static void expectAnswer(const httplib::Result& result, const std::string& refusal, const std::string& what)
    {
        if (refusal.empty())
            EXPECT_TRUE(succeeded(result)) << what << ": " << answerOf(result);
        else
            EXPECT_EQ(answerOf(result), refusal) << what;
    }
    // A company's registration by an e-mail address checked already, giving `contact` as its mobile
    // number and the licence uploaded at `licence`.
    httplib::Result postCompanyRegistration(const std::string& email, const std::string& contact,
                                            const std::string& licence)
    {
        return postSigned(path("registerOfCompany"), {{"enterprisename", "联系旅行社"},
                                                      {"telephone", contact},
                                                      {"creditcodepicture", licence},
                                                      {"creditcode", "91110000600037341X"},
                                                      {"corporatename", "赵六"},
                                                      {"phone", "010-12345678"},
                                                      {"password", md5Hex("abc12345")},
                                                      {"email", email}});
    }
    // The explanation of a refused trip order, or "" for a new order.
    static std::string orderRefusal(const httplib::Result& result)
    {
        const nlohmann::json reply = envelope(result);
        if (!reply.is_object() || reply.value("resultCode", "") == "0")
            return "";
        return nlohmann::json::parse(reply.value("msg", std::string("{}")), nullptr, false).value("orderadult", "?");
    }

    // What came back for raw `bytes` sent on a fresh connection to the sandbox: the first part that
    // came, or (`untilClosed`) all of it up to the server's close; and whether the server closed it.
    struct RawReply {
        std::string bytes;
        bool closed = false;
    };
    RawReply rawExchange(const std::string& bytes, bool untilClosed) const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(sandbox->port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Far past the server's own deadline for a request to arrive whole, however busy the machine.
        timeval timeout{30, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        RawReply reply;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) {
            char buffer[4096];
            ssize_t n = 0;
            while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
                reply.bytes.append(buffer, static_cast<size_t>(n));
                if (!untilClosed)
                    break;
            }
            reply.closed = n == 0;
        }
        ::close(fd);
        return reply;
    }

    // The port of a separately started server that the signed requests go to in place of the
    // sandbox in the process; 0 for none.
    int separateServerPort = 0;

private:
    long long m_sent = 0;
};
