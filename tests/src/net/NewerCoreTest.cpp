// The newer request core against a stub server: what it sends and how it reads the reply header.
#include "ClosedPort.h"
#include "PlatformTest.h"
#include "StubServer.h"

#include "Digest.h"
#include "NSBundle.h"
#include "NSUserDefaults.h"
#include "PropertyList.h"
#include "common/AccountManager.h"
#include "common/TouristModel.h"
#include "net/AFNetworkCore.h"
#include "net/AppSecrets.h"
#include "net/NXServerConfig.h"
#include "net/RequestSigning.h"
#include "net/UIDeviceIdentifierAddition.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// Drives AFNetworkCore against a local stub server and checks both sides of the exchange. send()
// builds a task, resumes it, and turns the run loop until one of the two handlers has filled a
// shared Outcome; tests then read the Outcome for what the caller was told and stub.last() for
// what went over the wire. The later tests check URL building, code tables and the session width
// without a request. The manual clock, the stored account and the server override outlive a single
// call, so tests that sign in or override the address undo it themselves.
struct Outcome {
    bool done = false;
    int calls = 0;
    std::optional<std::string> body;
    std::optional<NXResponseHeaderInfo> header;
    std::optional<NSError> error;
};

class NewerCoreTest : public PlatformTest {
protected:
    void TearDown() override
    {
        // Whatever a test left under this key goes before the base fixture tears down, so the next
        // test starts without it.
        NSUserDefaults::standardUserDefaults().removeObjectForKey("kSid");
        PlatformTest::TearDown();
    }

    // Sends one request and returns once it has been answered. Both handlers share ownership of
    // the Outcome, so one that runs after a failed wait still writes to live memory. reqHeader and
    // secHeader switch the x-travonix-req and x-travonix-sec headers on or off.
    std::shared_ptr<Outcome> send(const std::string& url, const nlohmann::json& parameters, bool reqHeader = true,
                                  bool secHeader = true, const std::string& method = "POST")
    {
        auto outcome = std::make_shared<Outcome>();
        auto task = AFNetworkCore::sharedCore().dataTaskWithMethod(
            method, url, parameters, reqHeader, secHeader,
            [outcome](const std::string& body, const NXResponseHeaderInfo& header) {
                outcome->body = body;
                outcome->header = header;
                outcome->calls++;
                outcome->done = true;
            },
            [outcome](const NSError& error) {
                outcome->error = error;
                outcome->calls++;
                outcome->done = true;
            });
        // The core hands the task over suspended; without resume() the wait below would run out.
        EXPECT_EQ(task->state(), NSURLSessionDataTask::State::Suspended);
        task->resume();
        // A failed wait does not stop the test here, because ASSERT cannot be used in a function
        // that returns a value. The Outcome then comes back empty, so callers assert on an
        // optional before they dereference it.
        EXPECT_TRUE(waitFor([outcome] { return outcome->done; }));
        // Runs what is still queued before counting, so a second handler call would show up as
        // calls == 2.
        NSRunLoop::mainRunLoop().drain();
        EXPECT_EQ(outcome->calls, 1);
        return outcome;
    }

    StubServer stub;
};

TEST_F(NewerCoreTest, ReplyHeaderDecidesSuccessOrFailure)
{
    struct Case {
        const char* name;
        int status;
        std::optional<std::string> header;
        std::optional<long> failureCode; // nothing: success
    };
    // The first part of the header is the result code: "5/0/x/y/0" fails with 5, and "3" is enough
    // without any slash. A missing header counts as success, while an HTTP status of 500 fails
    // even though its header says 0.
    const std::vector<Case> cases = {
        {"accepted", 200, "0/12/abc/def/1", std::nullopt},
        {"refused", 200, "5/0/x/y/0", 5},
        {"single part", 200, "3", 3},
        {"no header", 200, std::nullopt, std::nullopt},
        {"status 500 with a good header", 500, "0/1/a/b/1", std::nullopt},
    };
    for (const auto& c : cases) {
        // The case is copied because the stub belongs to the fixture and keeps the responder
        // longer than this loop's variable lives.
        stub.setResponder([c](const httplib::Request&, httplib::Response& response) {
            response.status = c.status;
            if (c.header)
                response.set_header("x-travonix-res", *c.header);
            response.set_content("{\"resultCode\":\"0\"}", "application/json");
        });
        auto outcome = send(stub.url("/travonix/x"), {{"a", "1"}});
        // Status comes first: the 500 case has no failureCode and would otherwise be taken for a
        // success.
        if (c.status != 200) {
            ASSERT_TRUE(outcome->error) << c.name;
            // Another domain than the core's own shows that the error came from the HTTP layer and
            // not from the reply header.
            EXPECT_NE(outcome->error->domain, AFNetworkCore::kErrorDomain) << c.name;
        } else if (c.failureCode) {
            ASSERT_TRUE(outcome->error) << c.name;
            EXPECT_EQ(outcome->error->domain, "com.nxsoft.error") << c.name;
            EXPECT_EQ(outcome->error->code, *c.failureCode) << c.name;
            // The text is the same for every refused code; only the code tells 5 from 3.
            EXPECT_EQ(outcome->error->localizedDescription, "请求失败") << c.name;
        } else {
            ASSERT_TRUE(outcome->header) << c.name;
            EXPECT_EQ(*outcome->body, "{\"resultCode\":\"0\"}") << c.name;
        }
    }
}

TEST_F(NewerCoreTest, ReplyHeaderFieldsParse)
{
    const NXResponseHeaderInfo full("0/12/abc/def/1");
    EXPECT_EQ(full.resCode(), 0);
    EXPECT_EQ(full.uid(), 12);
    EXPECT_EQ(full.did(), "abc");
    EXPECT_EQ(full.sid(), "def");
    EXPECT_EQ(full.format(), 1);
    // Numbers are read up to the first character that does not fit: "-7x" gives -7 and "zz" gives
    // 0. Parts that are absent leave did and sid empty and format at 0.
    const NXResponseHeaderInfo partial("-7x/zz");
    EXPECT_EQ(partial.resCode(), -7);
    EXPECT_EQ(partial.uid(), 0);
    EXPECT_FALSE(partial.did());
    EXPECT_FALSE(partial.sid());
    EXPECT_EQ(partial.format(), 0);
}

TEST_F(NewerCoreTest, FormCarriesEveryKeyWithSignAndRequestTime)
{
    clock->setNow(1800000000.25);
    // An empty string and a null must still appear as form keys, and the space and "&" in the text
    // must survive form encoding.
    const nlohmann::json parameters = {{"name", ""}, {"gone", nullptr}, {"n", 5}, {"text", "a b&c"}};
    send(stub.url("/travonix/form"), parameters);
    const auto request = stub.last();
    EXPECT_EQ(request.method, "POST");
    // Tests only the prefix, so a charset after the media type is accepted.
    EXPECT_EQ(request.header("Content-Type").rfind("application/x-www-form-urlencoded", 0), 0u);
    EXPECT_TRUE(request.hasParam("name"));
    EXPECT_TRUE(request.hasParam("gone"));
    EXPECT_EQ(request.param("n"), "5");
    EXPECT_EQ(request.param("text"), "a b&c");
    // Signed at the wall clock's time, not the run loop's.
    EXPECT_TRUE(std::regex_match(request.param("requestTime"), std::regex("1[0-9]{12}")));
    // 1800000000.25 s on the manual clock would be 1800000000250 ms.
    EXPECT_NE(request.param("requestTime"), "1800000000250");
    EXPECT_TRUE(std::regex_match(request.param("sign"), std::regex("[0-9a-f]{32}")));
    // The signature is recomputed with the time that was sent, since the wall clock's value cannot
    // be known beforehand.
    EXPECT_EQ(request.param("sign"),
              RequestSigning::sign(parameters, request.param("requestTime"), AppSecrets::newerCoreAppSecret()));
}

TEST_F(NewerCoreTest, GetSendsTheSignedParametersInTheQuery)
{
    send(stub.url("/travonix/download"), nlohmann::json::object(), false, false, "GET");
    const auto request = stub.last();
    EXPECT_EQ(request.method, "GET");
    // With an empty body, the parameters found below can only have come from the query.
    EXPECT_TRUE(request.body.empty());
    EXPECT_TRUE(request.hasParam("sign"));
    EXPECT_TRUE(request.hasParam("requestTime"));
    EXPECT_FALSE(request.hasHeader("x-travonix-req"));
    EXPECT_FALSE(request.hasHeader("x-travonix-sec"));
}

TEST_F(NewerCoreTest, IdentityHeaderNamesTheSignedInSessionExceptOnSignInCalls)
{
    const std::string model = UIDeviceIdentifierAddition::machineType();
    const std::string uuid = "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}";
    struct Case {
        std::string path;
        bool signedIn;
        std::string identity; // user id and session id
    };
    // The first four paths are called while signed in and must still send user id 0 and an empty
    // session id.
    const std::vector<Case> cases = {
        {"/travonix/user/login.action", true, "0/" + model + "/" + uuid + "/"},
        {"/travonix/user/register.action", true, "0/" + model + "/" + uuid + "/"},
        {"/travonix/user/getCheckCode", true, "0/" + model + "/" + uuid + "/"},
        {"/travonix/user/regUserByPhone", true, "0/" + model + "/" + uuid + "/"},
        {"/travonix/picture/getCircleImage", true, "7/" + model + "/" + uuid + "/session-7"},
        // A session left behind by a logout names nobody.
        {"/travonix/picture/getCircleImage", false, "0/" + model + "/" + uuid + "/"},
    };
    const auto user = TouristModel::modelWithJSON({{"id", "7"}, {"role", "1"}});
    ASSERT_TRUE(user && AccountManager::saveLoginUser(*user, AccountManager::Session{"7", "session-7"}));
    for (const auto& c : cases) {
        // Only the status changes between cases; user 7 and session-7 stay stored, so the last
        // case shows that the status decides and not the stored session.
        AccountManager::saveLoginStatus(c.signedIn);
        send(stub.url(c.path), {{"a", "1"}}, true, false);
        const std::string value = stub.last().header("x-travonix-req");
        // regex_match covers the whole value, so the closing slash before an empty session id is
        // checked too.
        EXPECT_TRUE(std::regex_match(value, std::regex("200/1/1/1/" + c.identity))) << c.path << " -> " << value;
        EXPECT_FALSE(stub.last().hasHeader("x-travonix-sec"));
    }
    AccountManager::logout();
}

TEST_F(NewerCoreTest, SecurityHeaderSignsTheCallersParameters)
{
    clock->setNow(1800000000.0);
    const nlohmann::json parameters = {{"b", "2"}, {"a", "1"}};
    send(stub.url("/travonix/sec"), parameters, false, true);
    EXPECT_FALSE(stub.last().hasHeader("x-travonix-req"));
    // "0", the wall clock's time T, and the digest of T, the security word and the signing text.
    const std::string value = stub.last().header("x-travonix-sec");
    // 1 + 13 + 32 = 46 characters; asserted first because the time is cut out by position below.
    ASSERT_EQ(value.size(), 1u + 13u + 32u) << value;
    const auto secrets = PropertyList::readFile(NSBundle::mainBundle().bundlePath() + "/secrets.plist");
    ASSERT_TRUE(secrets);
    const std::string time = value.substr(1, 13);
    // The signing text holds the caller's two parameters in key order, without the requestTime and
    // sign that the core adds.
    EXPECT_EQ(value, "0" + time + md5Hex(time + secrets->value("SecurityWord", std::string()) + "a=1&b=2"));
}

TEST_F(NewerCoreTest, UnreachableServerFailsWithTheClientsError)
{
    const ClosedPort closed;
    // The braces make a null JSON value, not an empty object, so this also sends a call without
    // parameters.
    auto outcome = send("http://127.0.0.1:" + std::to_string(closed.port()) + "/travonix/x", {});
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->domain, NSURLErrorDomain);
}

TEST_F(NewerCoreTest, URLsComeFromTheServerConfigurationAndKeyTable)
{
    NXServerConfig::setOverride("10.1.2.3", "9000");
    EXPECT_EQ(AFNetworkCore::baseURLString(), "http://10.1.2.3:9000/travonix");
    auto table = PropertyList::readFile(NSBundle::mainBundle().bundlePath() + "/api_address.plist");
    ASSERT_TRUE(table);
    const std::string path = table->value("getCircleImage", std::string());
    ASSERT_EQ(path.front(), '/');
    EXPECT_EQ(AFNetworkCore::getURLStringByKey("getCircleImage"), "http://10.1.2.3:9000/travonix" + path);
    // Cleared before the checks below, which expect the configured production address, and so that
    // later tests do not inherit 10.1.2.3.
    NXServerConfig::clearOverride();
    auto config = NXServerConfig::serverConfigInfo();
    ASSERT_TRUE(config);
    EXPECT_EQ(NXServerConfig::HTTPServerAddress(), (*config)["HTTPServerAddress_PRODUCT"]);
    EXPECT_FALSE(NXServerConfig::HTTPServerPort().empty());
}

TEST_F(NewerCoreTest, ReplyCodeTexts)
{
    EXPECT_TRUE(AFNetworkCore::resCodeMeaning(0));
    EXPECT_FALSE(AFNetworkCore::resCodeMeaning(123456));
}

TEST_F(NewerCoreTest, DeviceModelCodes)
{
    // Identifiers without an entry fall back to "1": "iPad2,4" does, while its neighbour "iPad2,5"
    // has 304.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"iPhone1,1", "100"}, {"iPhone3,2", "107"}, {"iPad2,4", "1"}, {"iPad2,5", "304"},
        {"iPhone9,1", "1"},   {"x86_64", "401"},    {"i386", "400"},  {"", "1"},
    };
    for (const auto& [identifier, code] : cases)
        EXPECT_EQ(UIDeviceIdentifierAddition::machineTypeForIdentifier(identifier), code) << identifier;
    // Only the major version is kept, and an empty version leaves the bare prefix.
    EXPECT_EQ(UIDeviceIdentifierAddition::ostypeForSystemVersion("9.3"), "iOS9");
    EXPECT_EQ(UIDeviceIdentifierAddition::ostypeForSystemVersion(""), "iOS");
}

TEST_F(NewerCoreTest, SessionWidthIsThree)
{
    EXPECT_EQ(AFNetworkCore::sharedCore().maxConcurrentOperationCount(), 3);
}

} // namespace
