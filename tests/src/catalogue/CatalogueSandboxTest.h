#pragma once

#include "SandboxFixture.h"
#include "StubServer.h"

#include "common/TouristModel.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// The sandbox fixture with what the catalogue tests add: signing in with a role, the requests that
// reached a path, a stub answering with a chosen body, and a closed port.
class CatalogueSandboxTest : public SandboxFixture {
protected:
    void TearDown() override
    {
        stub.reset();
        SandboxFixture::TearDown();
    }

    static void pointAt(int port) { NXServerConfig::setOverride("127.0.0.1", std::to_string(port)); }

    static void signIn(const std::string& userId, const std::string& role)
    {
        auto profile = TouristModel::modelWithJSON({{"id", userId}, {"role", role}, {"status", "1"}});
        ASSERT_TRUE(profile);
        ASSERT_TRUE(AccountManager::saveLoginUser(*profile));
    }

    // The last request that reached `path` (below "/travonix"), if any.
    std::optional<SandboxRecord> lastRequest(const std::string& path) const
    {
        std::optional<SandboxRecord> last;
        for (auto& record : sandbox->receivedRequests())
            if (record.path == "/travonix" + path)
                last = record;
        return last;
    }

    // Its parameters as the caller gave them: without the signature fields.
    nlohmann::json lastParameters(const std::string& path) const
    {
        auto record = lastRequest(path);
        if (!record)
            return nullptr;
        nlohmann::json parameters = record->parameters;
        parameters.erase("sign");
        parameters.erase("requestTime");
        return parameters;
    }

    // A stub answering every request with `body` (and the reply header when given) in place of the sandbox.
    void answerWith(const std::string& body, const std::string& resultHeader = "")
    {
        stub = std::make_unique<StubServer>([body, resultHeader](const httplib::Request&, httplib::Response& response) {
            if (!resultHeader.empty())
                response.set_header("x-travonix-res", resultHeader);
            response.set_content(body, "application/json");
        });
        pointAt(stub->port());
    }

    // Points the application at a port where nothing listens.
    static void pointAtClosedPort()
    {
        const int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(socketFd, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        const bool bound = ::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                           ::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        ::close(socketFd); // bound, never listening, then closed: connections are refused
        ASSERT_TRUE(bound);
        pointAt(ntohs(address.sin_port));
    }

    // Turns the main loop for a moment (to show that nothing arrives).
    void settle(double seconds = 0.3)
    {
        waitFor([] { return false; }, seconds);
    }

    std::unique_ptr<StubServer> stub;
};
