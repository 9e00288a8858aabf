// The sandbox server: signature checks with both cores' secrets, the envelope and header, uploads and pictures.
#include "SandboxFixture.h"

#include "Digest.h"
#include "NSBundle.h"
#include "PropertyList.h"
#include "SandboxServerModule.h"
#include "net/AFNetworkCore.h"
#include "net/NXNetworkCore.h"
#include "net/UploadFileCore.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <future>

namespace {

// Drives a running sandbox server over real HTTP and checks its status codes, headers and bodies.
// Some tests build the signed form by hand, so that one piece of it can be made wrong; others send
// through the application's own network cores, which sign for themselves and answer through
// callbacks that the test waits for. A hand-made signature is the MD5 of the parameters, a core's
// secret and the time, and the same time text must travel beside it as requestTime. The later
// tests start servers of their own, to check ports, background seeding and who owns a listening
// socket.
class SandboxServerTest : public SandboxFixture {
protected:
    // The time of a request signed now, in milliseconds since 1970, as the application signs it.
    static std::string timeNow(long long later = 0)
    {
        using namespace std::chrono;
        // The offset is added to the clock as it stands at this call, so timeNow(1) taken after an
        // earlier timeNow() gives a different text even within the same millisecond.
        return std::to_string(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() + later);
    }

    httplib::Client client() const { return httplib::Client("127.0.0.1", sandbox->port()); }

    // Posts a form with the given parameters (no signing of our own) to a path below "/travonix".
    httplib::Result postForm(const std::string& path, const httplib::Params& form, const httplib::Headers& headers = {})
    {
        // The result is empty when no reply came at all, so callers assert it before reading a
        // status or header.
        auto http = client();
        return http.Post(("/travonix" + path).c_str(), headers, form);
    }

    static std::string secret(const char* key)
    {
        // An unreadable file or a missing key gives an empty string instead of failing here.
        auto secrets = PropertyList::readFile(NSBundle::mainBundle().bundlePath() + "/secrets.plist");
        return secrets ? secrets->value(key, std::string()) : std::string();
    }
};

TEST_F(SandboxServerTest, RefusesAWrongOrMissingSignature)
{
    // Taken once and used for both the signed text and requestTime: a second call could fall in
    // the next millisecond, and the signature would no longer match.
    const std::string time = timeNow();
    const std::string good = md5Hex("versionno=1.0.0&appsecret=" + secret("NewerCoreAppSecret") + "&ntime=" + time);
    struct Case {
        const char* name;
        httplib::Params form;
    };
    // Apart from the first, which has neither signature nor time, the cases differ from the
    // accepted form below in one value. The third, for example, sends the signature made for one
    // time with a time at least a millisecond later.
    const std::vector<Case> cases = {
        {"no sign at all", {{"versionno", "1.0.0"}}},
        {"sign of other parameters", {{"versionno", "2.0.0"}, {"sign", good}, {"requestTime", time}}},
        {"sign of another time", {{"versionno", "1.0.0"}, {"sign", good}, {"requestTime", timeNow(1)}}},
        {"time not digits", {{"versionno", "1.0.0"}, {"sign", good}, {"requestTime", "soon"}}},
        {"a made-up secret",
         {{"versionno", "1.0.0"},
          {"sign", md5Hex("versionno=1.0.0&appsecret=guess&ntime=" + time)},
          {"requestTime", time}}},
    };
    for (const auto& c : cases) {
        auto result = postForm("/application/retrieveVersion", c.form);
        ASSERT_TRUE(result) << c.name;
        // A refused signature is still HTTP 200; the refusal is told by the header and the
        // envelope. The slash in "1001/" closes the field, so a longer code such as 10010 would
        // not pass.
        EXPECT_EQ(result->status, 200) << c.name;
        EXPECT_EQ(result->get_header_value("x-travonix-res").substr(0, 5), "1001/") << c.name;
        const auto envelope = nlohmann::json::parse(result->body);
        EXPECT_EQ(envelope["resultCode"], "1001") << c.name;
    }
    // The same signature and time now pass, which shows that the refusals above came from what
    // each case changed and not from a badly computed signature.
    auto accepted =
        postForm("/application/retrieveVersion", {{"versionno", "1.0.0"}, {"sign", good}, {"requestTime", time}});
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->get_header_value("x-travonix-res"), "0/0///1");
    EXPECT_EQ(nlohmann::json::parse(accepted->body)["resultCode"], "0");
}

TEST_F(SandboxServerTest, NewerCoreCallsAreAcceptedWithTheirHeaders)
{
    // Both callbacks set this, so a failed call ends the wait at once; the header then stays empty
    // and the assertion on it stops the test before it is read.
    bool done = false;
    std::optional<NXResponseHeaderInfo> header;
    std::string body;
    auto task = AFNetworkCore::sharedCore().dataTaskWithMethod(
        "POST", AFNetworkCore::baseURLString() + "/application/retrieveVersion",
        {{"versionno", "1.0.0"}, {"clientType", "1"}}, true, true,
        [&](const std::string& reply, const NXResponseHeaderInfo& info) {
            body = reply;
            header = info;
            done = true;
        },
        [&](const NSError&) { done = true; });
    task->resume();
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->resCode(), 0);
    EXPECT_EQ(header->format(), 1);
    const auto envelope = nlohmann::json::parse(body);
    EXPECT_EQ(envelope["resultCode"], "0");
    EXPECT_EQ(envelope["msg"]["status"], "0");
    // Sample data addresses point at this very server.
    EXPECT_EQ(envelope["msg"]["url"].get<std::string>().rfind(sandbox->baseURL(), 0), 0u);
    // This test sends nothing after that call, so the last request recorded is its own.
    const auto record = sandbox->receivedRequests().back();
    EXPECT_TRUE(record.signatureValid);
    EXPECT_EQ(record.parameters["clientType"], "1");
}

TEST_F(SandboxServerTest, OlderCoreCallsAreAcceptedAndAForgedSecurityHeaderIsNot)
{
    bool done = false;
    // Starts at a value that success never sets; a failure puts its own code here, which the
    // expectation then prints.
    long code = -1;
    auto task = NXNetworkCore::sharedCore().dataTaskWithMethod(
        "POST", AFNetworkCore::baseURLString() + "/application/retrieveVersion", {{"versionno", "1.0.0"}},
        [&](const std::string&, const nlohmann::json&) {
            code = 0;
            done = true;
        },
        [&](const NSError& failure) {
            code = failure.code;
            done = true;
        });
    task->resume();
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(code, 0);

    const std::string time = timeNow();
    const httplib::Params form = {
        {"versionno", "1"},
        {"sign", md5Hex("versionno=1&appsecret=" + secret("NewerCoreAppSecret") + "&ntime=" + time)},
        {"requestTime", time}};
    // The form is correctly signed with the newer core's secret, so only the made-up header can
    // cause the refusal: a good form signature does not make up for it.
    auto forged =
        postForm("/application/retrieveVersion", form, {{"x-travonix-sec", "0" + time + std::string(32, 'a')}});
    ASSERT_TRUE(forged);
    EXPECT_EQ(forged->get_header_value("x-travonix-res").substr(0, 5), "1001/");
    // The older core names its caller too: its secret with an identity header is the older core.
    const httplib::Params older = {
        {"versionno", "1"},
        {"sign", md5Hex("versionno=1&appsecret=" + secret("OlderCoreAppSecret") + "&ntime=" + time)},
        {"requestTime", time}};
    auto mixed = postForm("/application/retrieveVersion", older, {{"x-travonix-req", "200/1/1/1/0/401/u/"}});
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->get_header_value("x-travonix-res").substr(0, 2), "0/");
}

TEST_F(SandboxServerTest, UnknownEndpointIsNotFound)
{
    // The form is unsigned, yet the answer is a 404 and not the 200 with code 1001 that a known
    // endpoint gives.
    auto result = postForm("/no/such/call", {});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);
}

TEST_F(SandboxServerTest, UploadsAreStoredAndServed)
{
    // Two layers: the optional tells whether the callback has run, the Expected whether the upload
    // succeeded. Hence the two checks below and the double dereference.
    std::optional<Expected<std::string>> stored;
    // The length counts four leading bytes and the eight of " picture".
    const std::string bytes("\xFF\xD8\xFF\xE0 picture", 12);
    UploadFileCore::create()->uploadFile(bytes, [&](Expected<std::string> answer) { stored = std::move(answer); });
    ASSERT_TRUE(waitFor([&] { return stored.has_value(); }));
    ASSERT_TRUE(stored->has_value()) << stored->error().localizedDescription;
    const std::string path = **stored;
    EXPECT_EQ(path.rfind("upload/", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".png");

    auto http = client();
    // The stored path is relative to "/travonix", so it is fetched below that prefix and must come
    // back byte for byte.
    auto served = http.Get(("/travonix/" + path).c_str());
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->body, bytes);

    // A body that is not multipart gets the failure text that the application's upload core knows.
    auto refused = http.Post("/travonix/UploadServlet", "not a form", "text/plain");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->body, UploadFileCore::kUploadFailedText);
}

TEST_F(SandboxServerTest, PicturesAreServedFromTheDataFolder)
{
    auto http = client();
    auto picture = http.Get("/travonixweb/circle/banner-1.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    // These eight bytes are the signature that opens a PNG file.
    EXPECT_EQ(picture->body.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // The file named lies outside the picture folder and is reached through "..". There must be a
    // reply, but with any status except 200.
    auto escape = http.Get("/travonixweb/../picturelists/circleImages.json");
    ASSERT_TRUE(escape);
    EXPECT_NE(escape->status, 200);
}

TEST_F(SandboxServerTest, PortZeroPicksAFreePortAndStopsCleanly)
{
    SandboxServer second;
    ASSERT_TRUE(second.start());
    // The port is known only after start; the fixture's server is still running, so the two must
    // differ.
    EXPECT_GT(second.port(), 0);
    EXPECT_NE(second.port(), sandbox->port());
    second.stop();
    EXPECT_FALSE(second.isRunning());
}

// The one store of the slowly seeded module below.
struct SeededWord {
    // The state is not needed. The word starts as "not yet", so a reply sent before the seed had
    // run would show it.
    explicit SeededWord(SandboxState&) {}
    static constexpr const char* kStoreName = "seededWord";
    nlohmann::json save() const { return text; }
    void load(const nlohmann::json& document) { text = document.get<std::string>(); }
    std::string text = "not yet";
};

TEST_F(SandboxServerTest, StartedInBackgroundItAnswersRequestsMadeWhileItsDataLoadsFromThatData)
{
    std::promise<void> release;
    // Shared, because a lambda that captures it by value stays copyable, which a plain future
    // would not allow.
    auto released = release.get_future().share();
    SandboxServer server;
    server.addModule({"slow",
                      [released](SandboxState& state, const std::string&) {
                          // Bounded, so that a test which fails before the release holds the seed
                          // for ten seconds at most.
                          released.wait_for(std::chrono::seconds(10));
                          state.store<SeededWord>().text = "seeded";
                      },
                      [](SandboxServer& s) {
                          s.addPlainEndpoint(
                              "/word", [](const httplib::Request&, httplib::Response& response, SandboxState& state) {
                                  response.set_content(state.store<SeededWord>().text, "text/plain");
                              });
                      }});
    // It returns while the seed still waits, with its address bound.
    ASSERT_TRUE(server.startInBackground());
    ASSERT_GT(server.port(), 0);
    // Posted from another thread because the call blocks until the seed is released. The async
    // policy matters: a deferred task would not start, and wait_for would never report a timeout.
    auto reply = std::async(std::launch::async, [port = server.port()] {
        httplib::Client client("127.0.0.1", port);
        auto result = client.Post("/travonix/word");
        return result ? result->body : std::string("no reply");
    });
    // A timeout means the request is still pending. A refused connection would have finished the
    // task early with "no reply" and failed here.
    EXPECT_EQ(reply.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
        << "answered before the data loaded";
    release.set_value();
    EXPECT_EQ(reply.get(), "seeded");
    server.stop();
    EXPECT_FALSE(server.isRunning());
}

TEST_F(SandboxServerTest, ServingASocketBoundBeforeItAnswersTheRequestsWaitingThereAndClosesItOnStop)
{
    // Passed by reference: listen writes the port it bound here, and the client and the later
    // checks use it.
    int port = 0;
    const int socket = SandboxServerModule::listen(port);
    ASSERT_GE(socket, 0);
    // Sent before any server exists: it waits in the socket's queue.
    auto reply = std::async(std::launch::async, [port] {
        httplib::Client client(SandboxServerModule::kHost, port);
        auto result = client.Post("/travonix/word");
        return result ? result->body : std::string("no reply");
    });
    EXPECT_EQ(reply.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    SandboxServer::Options options;
    // The server takes the descriptor over once it starts, so the test does not close it itself.
    options.listeningSocket = socket;
    SandboxServer server(options);
    // This module has no seed, only an endpoint.
    server.addModule({"word", nullptr, [](SandboxServer& s) {
                          s.addPlainEndpoint("/word",
                                             [](const httplib::Request&, httplib::Response& response, SandboxState&) {
                                                 response.set_content("served", "text/plain");
                                             });
                      }});
    ASSERT_TRUE(server.start());
    EXPECT_EQ(server.port(), port);
    EXPECT_EQ(server.baseURL(), "http://127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(reply.get(), "served");
    server.stop();
    httplib::Client late(SandboxServerModule::kHost, port);
    EXPECT_FALSE(late.Get("/travonix/word")) << "the socket outlived the server";
}

TEST_F(SandboxServerTest, ASocketThatIsNotListeningIsNotServed)
{
    SandboxServer::Options options;
    // Created but neither bound nor set to listen: a valid descriptor that cannot accept
    // connections.
    options.listeningSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(options.listeningSocket, 0);
    {
        // The inner block destroys the server before the descriptor is closed below. That close
        // returns 0 only if neither the failed start nor the destructor had closed it already.
        SandboxServer server(options);
        EXPECT_FALSE(server.start());
        EXPECT_FALSE(server.isRunning());
    }
    // Not taken over: it is still the caller's to close.
    EXPECT_EQ(::close(options.listeningSocket), 0);
}

} // namespace
