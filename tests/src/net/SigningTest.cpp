// Request signing shared by both cores: the signing text, the time text and the signature.
#include "PlatformTest.h"

#include "Digest.h"
#include "NSBundle.h"
#include "PropertyList.h"
#include "net/AFNetworkCore.h"
#include "net/NXNetworkCore.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

std::string bundleSecret(const char* key)
{
    auto secrets = PropertyList::readFile(NSBundle::mainBundle().bundlePath() + "/secrets.plist");
    return secrets ? secrets->value(key, std::string()) : std::string();
}

class SigningTest : public PlatformTest {};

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
    for (const auto& c : cases) {
        EXPECT_EQ(AFNetworkCore::paramString(c.parameters), c.expected) << c.name;
        EXPECT_EQ(NXNetworkCore::paramString(c.parameters), c.expected) << c.name;
    }
}

TEST_F(SigningTest, TimeTextIsTheIntegerPartOfTheMilliseconds)
{
    clock->setNow(1800000000.1239);
    EXPECT_EQ(AFNetworkCore::timestamp(), "1800000000123");
    clock->setNow(1500000000.0);
    EXPECT_EQ(NXNetworkCore::timestamp(), "1500000000000");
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
        EXPECT_EQ(AFNetworkCore::sign(parameters, time), md5Hex(prefix + newer + "&ntime=" + time)) << prefix;
        EXPECT_EQ(NXNetworkCore::sign(parameters, time), md5Hex(prefix + older + "&ntime=" + time)) << prefix;
        EXPECT_NE(AFNetworkCore::sign(parameters, time), NXNetworkCore::sign(parameters, time));
    }
}

TEST_F(SigningTest, SignedSetAddsSignAndTimeAndLeavesTheCallersCopyAlone)
{
    clock->setNow(1800000000.5);
    const nlohmann::json parameters = {{"a", "1"}, {"sign", "mine"}, {"requestTime", "7"}};
    const nlohmann::json signedSet = AFNetworkCore::handleParamsForSign(parameters);
    EXPECT_EQ(parameters["sign"], "mine");
    EXPECT_EQ(signedSet["a"], "1");
    EXPECT_EQ(signedSet["requestTime"], "1800000000500");
    // The caller's own "sign" and "requestTime" are signed with their values, then replaced.
    EXPECT_EQ(signedSet["sign"], AFNetworkCore::sign(parameters, "1800000000500"));
    EXPECT_EQ(AFNetworkCore::handleParamsForSign(nullptr).size(), 2u);
}

TEST_F(SigningTest, SecurityCodeIsZeroTimeAndDigestOfTimeWordAndText)
{
    clock->setNow(1800000000.0);
    const nlohmann::json parameters = {{"b", "2"}, {"a", "1"}};
    const std::string word = bundleSecret("SecurityWord");
    ASSERT_EQ(word.size(), 4u);
    const std::string value = AFNetworkCore::securityCode(parameters);
    EXPECT_EQ(value, "01800000000000" + md5Hex("1800000000000" + word + "a=1&b=2"));
    EXPECT_EQ(value.size(), 1u + 13u + 32u);
}

TEST_F(SigningTest, DigestAndGUIDShapes)
{
    EXPECT_EQ(AFNetworkCore::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(NXNetworkCore::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    const std::string guid = AFNetworkCore::GUID();
    ASSERT_EQ(guid.size(), 36u);
    for (char c : guid)
        EXPECT_TRUE(c == '-' || std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f')) << guid;
    EXPECT_NE(guid, AFNetworkCore::GUID());
}

} // namespace
