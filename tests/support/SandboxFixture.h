#pragma once

#include "PlatformTest.h"
#include "SandboxModules.h"
#include "SandboxServer.h"
#include "StubServer.h"
#include "common/AccountManager.h"
#include "net/NXServerConfig.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// A test with the sandbox server running in the process on a free port, the application pointed at
// it, and no signed-in user; with the requests that reached a path, a stub answering with a chosen
// body, and a closed port.
class SandboxFixture : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        sandbox = std::make_unique<SandboxServer>();
        registerAllModules(*sandbox);
        ASSERT_TRUE(sandbox->start());
        NXServerConfig::setOverride(sandbox->host(), std::to_string(sandbox->port()));
        resetAccountStore();
    }
    void TearDown() override
    {
        stub.reset();
        sandbox->stop();
        NXServerConfig::clearOverride();
        resetAccountStore();
        PlatformTest::TearDown();
    }

    static void resetAccountStore()
    {
        AccountManager::saveLoginStatus(false);
        AccountManager::clearUserInfo();
    }

    static void pointAt(int port) { NXServerConfig::setOverride("127.0.0.1", std::to_string(port)); }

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

    std::unique_ptr<SandboxServer> sandbox;
    std::unique_ptr<StubServer> stub;
};
