// Request signing shared by both cores: the signing text, the time text and the signature.
#include "PlatformTest.h"
#include "SandboxFixture.h"

#include "Digest.h"
#include "NSBundle.h"
#include "PropertyList.h"
#include "net/AFNetworkCore.h"
#include "net/AppSecrets.h"
#include "net/NXNetworkCore.h"
#include "net/RequestSigning.h"
#include "net/ServiceCall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <set>

namespace {

std::string bundleSecret(const char* key)
{
    auto secrets = PropertyList::readFile(NSBundle::mainBundle().bundlePath() + "/secrets.plist");
    return secrets ? secrets->value(key, std::string()) : std::string();
}

// The signatures of the newer and the older core, each with its own application secret.
std::string newerSign(const nlohmann::json& parameters, const std::string& time)
{
    return RequestSigning::sign(parameters, time, AppSecrets::newerCoreAppSecret());
}
std::string olderSign(const nlohmann::json& parameters, const std::string& time)
{
    return RequestSigning::sign(parameters, time, AppSecrets::olderCoreAppSecret());
}

class SigningTest : public PlatformTest {};

long long wallClockMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool allDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(c) != 0; });
}

struct SigningCase {
    const char* name;
    nlohmann::json parameters;
    std::string expected;
};

TEST_F(SigningTest, SigningTextKeepsNonEmptyPairsInUTF16KeyOrder)
{
    const std::vector<SigningCase> cases = {
        {"sorted", {{"b", "2"}, {"a", "1"}}, "a=1&b=2"},
        {"empty value left out, no leading &", {{"a", ""}, {"b", 2}}, "b=2"},
        {"null left out", {{"a", nullptr}, {"c", "x"}}, "c=x"},
        {"number as decimal", {{"n", 5}}, "n=5"},
        {"capital before small", {{"a", "1"}, {"B", "2"}}, "B=2&a=1"},
        // U+1F600 is a surrogate pair (D83D...) and sorts before U+FF01 in UTF-16, not in UTF-8.
        {"code units, not bytes", {{"\uFF01", "1"}, {"\U0001F600", "2"}}, "\U0001F600=2&\uFF01=1"},
        {"Latin keys around a Chinese one", {{"z", "1"}, {"名", "2"}, {"A", "3"}}, "A=3&z=1&名=2"},
        {"nothing percent-encoded", {{"q", "a b&c=d"}}, "q=a b&c=d"},
        {"empty dictionary", nlohmann::json::object(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RequestSigning::paramString(c.parameters), c.expected) << c.name;
}

// Names and values of every length up to past a few machine words, and a text longer than the room
// a thread keeps for its signing texts: each pair is written whole, in order, and the signature
// digests exactly that text.
TEST_F(SigningTest, SigningTextKeepsEveryByteOfLongAndShortPairs)
{
    nlohmann::json parameters = nlohmann::json::object();
    std::string expected;
    for (size_t length = 1; length <= 40; ++length) {
        char first[8];
        std::snprintf(first, sizeof first, "k%02zu", length);
        const std::string key = first + std::string(length, 'k');
        std::string value;
        for (size_t i = 0; i < length; ++i)
            value += static_cast<char>('a' + (i * 7 + length) % 26);
        parameters[key] = value;
        expected += (expected.empty() ? "" : "&") + key + "=" + value;
    }
    const std::string longValue(3000, 'z');
    parameters["zz"] = longValue;
    expected += "&zz=" + longValue;
    EXPECT_EQ(RequestSigning::paramString(parameters), expected);
    const std::string time = "1800000000000";
    EXPECT_EQ(newerSign(parameters, time),
              md5Hex(expected + "&appsecret=" + bundleSecret("NewerCoreAppSecret") + "&ntime=" + time));
    // A short text after the long one is not followed by what the long one left behind.
    EXPECT_EQ(RequestSigning::paramString({{"a", "1"}}), "a=1");
}

// The server checks request times against its own clock: the time text follows the wall clock, not
// the run loop's (a test's or a script's manual clock, however far it has moved).
TEST_F(SigningTest, TimeTextIsTheWallClocksMillisecondsWhateverTheRunLoopsClock)
{
    for (const double runLoopTime : {1800000000.1239, 1500000000.0}) {
        clock->setNow(runLoopTime);
        const long long before = wallClockMilliseconds();
        const std::string text = RequestSigning::timestamp();
        const long long after = wallClockMilliseconds();
        ASSERT_TRUE(allDigits(text)) << text;
        EXPECT_GE(std::stoll(text), before);
        EXPECT_LE(std::stoll(text), after);
    }
}

TEST_F(SigningTest, SignatureIsTheMD5OfTheTextSecretAndTime)
{
    const std::string newer = bundleSecret("NewerCoreAppSecret");
    const std::string older = bundleSecret("OlderCoreAppSecret");
    ASSERT_EQ(newer.size(), 15u);
    ASSERT_EQ(older.size(), 10u);
    const std::string time = "1800000000000";
    const std::vector<std::pair<nlohmann::json, std::string>> cases = {
        {{{"b", "2"}, {"a", "1"}}, "a=1&b=2&appsecret="},
        {{{"a", ""}, {"b", "2"}}, "b=2&appsecret="},
        {nlohmann::json::object(), "appsecret="},
    };
    for (const auto& [parameters, prefix] : cases) {
        EXPECT_EQ(newerSign(parameters, time), md5Hex(prefix + newer + "&ntime=" + time)) << prefix;
        EXPECT_EQ(olderSign(parameters, time), md5Hex(prefix + older + "&ntime=" + time)) << prefix;
        EXPECT_NE(newerSign(parameters, time), olderSign(parameters, time));
    }
}

TEST_F(SigningTest, SignedSetAddsSignAndTimeAndLeavesTheCallersCopyAlone)
{
    clock->setNow(1800000000.5);
    const nlohmann::json parameters = {{"a", "1"}, {"sign", "mine"}, {"requestTime", "7"}};
    const long long before = wallClockMilliseconds();
    const nlohmann::json signedSet = RequestSigning::handleParamsForSign(parameters, AppSecrets::newerCoreAppSecret());
    EXPECT_EQ(parameters["sign"], "mine");
    EXPECT_EQ(signedSet["a"], "1");
    const std::string time = signedSet["requestTime"];
    ASSERT_TRUE(allDigits(time)) << time;
    EXPECT_GE(std::stoll(time), before);
    // The caller's own "sign" and "requestTime" are signed with their values, then replaced.
    EXPECT_EQ(signedSet["sign"], newerSign(parameters, time));
    EXPECT_EQ(RequestSigning::handleParamsForSign(nullptr, AppSecrets::newerCoreAppSecret()).size(), 2u);
}

// Identical requests far faster than one a millisecond, through both cores, each with a time of its
// own: the times only go up, so no signature is ever handed out twice (the server refuses a
// signature it has seen), and they stay with the wall clock.
TEST_F(SigningTest, IdenticalRequestsNeverShareASignature)
{
    const nlohmann::json parameters = {{"type", "1"}};
    std::set<std::string> signatures;
    long long last = 0;
    constexpr int kRequests = 3000;
    for (int i = 0; i < kRequests; ++i) {
        const nlohmann::json signedSet = RequestSigning::handleParamsForSign(
            parameters, i % 2 ? AppSecrets::newerCoreAppSecret() : AppSecrets::olderCoreAppSecret());
        const long long time = std::stoll(signedSet["requestTime"].get<std::string>());
        ASSERT_GT(time, last) << "request " << i;
        last = time;
        signatures.insert(signedSet["sign"].get<std::string>());
    }
    EXPECT_EQ(signatures.size(), static_cast<size_t>(kRequests));
    EXPECT_LE(last, wallClockMilliseconds() + kRequests);
}

TEST_F(SigningTest, SecurityCodeIsZeroTimeAndDigestOfTimeWordAndText)
{
    clock->setNow(1800000000.0);
    const nlohmann::json parameters = {{"b", "2"}, {"a", "1"}};
    const std::string word = bundleSecret("SecurityWord");
    ASSERT_EQ(word.size(), 4u);
    const long long before = wallClockMilliseconds();
    const std::string value = RequestSigning::securityCode(parameters);
    ASSERT_EQ(value.size(), 1u + 13u + 32u);
    const std::string time = value.substr(1, 13);
    EXPECT_EQ(value, "0" + time + md5Hex(time + word + "a=1&b=2"));
    EXPECT_GE(std::stoll(time), before);
    EXPECT_LE(std::stoll(time), wallClockMilliseconds());
}

TEST_F(SigningTest, DigestAndGUIDShapes)
{
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    const std::string guid = randomUUIDString();
    ASSERT_EQ(guid.size(), 36u);
    for (char c : guid)
        EXPECT_TRUE(c == '-' || std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f')) << guid;
    EXPECT_NE(guid, randomUUIDString());
}

class SignedRequestsTest : public WithSandbox<PlatformTest> {};

// The same public request sent again and again, faster than one a millisecond: the server, which
// refuses a signature it has seen, accepts every one.
TEST_F(SignedRequestsTest, IdenticalRequestsInABurstAreAllAccepted)
{
    startSandbox();
    constexpr int kRequests = 400;
    int accepted = 0;
    int answered = 0;
    std::string refusal;
    for (int i = 0; i < kRequests; ++i)
        ServiceCall::send(ServiceRequest::atKey("getCircleImage", {{"paramType", "1"}, {"pictureType", "1"}}),
                          [&](ServiceCall::Reply reply) {
                              ++answered;
                              if (reply)
                                  ++accepted;
                              else
                                  refusal = reply.error().localizedDescription;
                          });
    ASSERT_TRUE(waitFor([&] { return answered == kRequests; }, 60));
    EXPECT_EQ(accepted, kRequests) << refusal;
}

} // namespace
