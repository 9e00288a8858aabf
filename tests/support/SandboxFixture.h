#pragma once

#include "AccountStore.h"
#include "ClosedPort.h"
#include "NSRunLoop.h"
#include "PlatformTest.h"
#include "SandboxModules.h"
#include "SandboxServer.h"
#include "SandboxSessions.h"
#include "SandboxStoreFile.h"
#include "StubServer.h"
#include "common/AccountManager.h"
#include "common/TouristModel.h"
#include "net/NXServerConfig.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The requests that reached `path` (below "/travonix"), oldest first, as the server recorded them.
inline std::vector<SandboxRecord> requestsReaching(const SandboxServer& server, const std::string& path)
{
    std::vector<SandboxRecord> found;
    for (auto& record : server.receivedRequests())
        if (record.path == "/travonix" + path)
            found.push_back(std::move(record));
    return found;
}

// A record's parameters as the caller gave them: without the signature fields.
inline nlohmann::json callerParameters(const SandboxRecord& record)
{
    nlohmann::json parameters = record.parameters;
    parameters.erase("sign");
    parameters.erase("requestTime");
    return parameters;
}

// The one sandbox fixture, over any test fixture (`PlatformTest`, `ScreenTest`): nobody signed in, and
// on startSandbox() the sandbox server running in the process on a free port with every module, the
// application pointed at it. With the requests that reached a path, signing in, the codes the sandbox
// "sent", a stub answering with a chosen body, and a closed port.
//   class OrderScreenTest : public WithSandbox<ScreenTest> { void SetUp() override { ...; startSandbox(); } };
template <class Base> class WithSandbox : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        signOut();
    }
    void TearDown() override
    {
        closedPort.reset();
        stub.reset();
        if (sandbox) {
            sandbox->stop();
            NXServerConfig::clearOverride();
        }
        signOut();
        Base::TearDown();
    }

    // Starts the sandbox, its "today" fixed at `now` (seconds since 1970) when given, else the real one.
    // It keeps its state in `storeFolder` when one is named, in memory alone otherwise.
    void startSandbox(std::optional<double> now = std::nullopt)
    {
        SandboxServer::Options options;
        if (!storeFolder.empty()) {
            std::string error;
            options.store = SandboxStoreFile::open(storeFolder, error);
            ASSERT_TRUE(options.store) << error;
        }
        options.dataDir = sandboxData;
        sandbox = std::make_unique<SandboxServer>(options);
        // The application signs its requests with the wall clock's time, as the server checks them;
        // tests that sign requests themselves may sign on the test's clock.
        sandbox->withState([&](SandboxState& state) {
            if (now)
                state.clock().setNow(*now);
            if (requestsOnTestClock)
                state.clock().setRequestClock([] { return NSRunLoop::mainRunLoop().now(); });
        });
        registerAllModules(*sandbox);
        ASSERT_TRUE(sandbox->start());
        backToSandbox();
    }
    // The sample data folder the sandbox started next serves; empty: the sandbox's own.
    std::string sandboxData;
    // Points the application at the sandbox again (after a stub or a closed port).
    void backToSandbox() { pointAt(sandbox->port()); }
    static void pointAt(int port) { NXServerConfig::setOverride("127.0.0.1", std::to_string(port)); }

    static void signOut() { AccountManager::logout(); }
    // Signs in a sample user of `role` ("1" traveller, "2" tour guide, "3" company), with a session
    // of the running sandbox as a sign-in reply would give it.
    void signIn(const std::string& userId, const std::string& role, bool approved = true)
    {
        auto profile = TouristModel::modelWithJSON({{"id", userId}, {"role", role}, {"status", "1"}});
        ASSERT_TRUE(profile);
        std::optional<AccountManager::Session> session;
        if (sandbox)
            session = AccountManager::Session{userId, sandbox->withState([&](SandboxState& state) {
                                                  return state.store<SandboxSessions>().open(userId);
                                              })};
        ASSERT_TRUE(AccountManager::saveLoginUser(*profile, session));
        AccountManager::saveAccountPass(approved);
    }

    // The parameters (without the signature fields) of the requests that reached `path` (below
    // "/travonix"), oldest first.
    std::vector<nlohmann::json> requestsTo(const std::string& path) const
    {
        std::vector<nlohmann::json> found;
        for (const auto& record : requestsReaching(*sandbox, path))
            found.push_back(callerParameters(record));
        return found;
    }
    bool waitForRequests(const std::string& path, size_t count)
    {
        return this->waitFor([&] { return requestsTo(path).size() >= count; });
    }
    // The last request that reached `path`, if any.
    std::optional<SandboxRecord> lastRequest(const std::string& path) const
    {
        auto all = requestsReaching(*sandbox, path);
        if (all.empty())
            return std::nullopt;
        return all.back();
    }
    // Its parameters without the signature fields; null when none came.
    nlohmann::json lastParameters(const std::string& path) const
    {
        auto record = lastRequest(path);
        return record ? callerParameters(*record) : nlohmann::json();
    }

    // The code the sandbox last sent to a telephone number or e-mail address.
    std::string sentCode(const std::string& target)
    {
        return sandbox->withState([&](SandboxState& state) { return state.store<AccountStore>().codeSentTo(target); });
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

    // Points the application at a port where connections are refused, held until the test ends.
    void pointAtClosedPort()
    {
        closedPort = std::make_unique<ClosedPort>();
        ASSERT_NE(closedPort->port(), 0);
        pointAt(closedPort->port());
    }

    std::unique_ptr<SandboxServer> sandbox;
    std::unique_ptr<StubServer> stub;
    std::unique_ptr<ClosedPort> closedPort;
    // Whether the server checks request times on the test's clock rather than the wall clock.
    bool requestsOnTestClock = false;
    // The folder of the sandbox's store file; empty: the sandbox keeps its state in memory alone.
    std::string storeFolder;
};

// Service tests: the sandbox started for every test, on the plain platform fixture.
class SandboxFixture : public WithSandbox<PlatformTest> {
protected:
    void SetUp() override
    {
        WithSandbox::SetUp();
        startSandbox();
    }
};
