/*
 * Checks MD5 digests, random UUID strings and Base64 conversion against known answers or a fixed
 * format. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "Digest.h"
#include "TextUtils.h"

#include <set>
#include <string>

namespace {

TEST(DigestTest, MD5KnownVectors)
{
    struct Case {
        std::string bytes, hex;
    };
    // The 80-digit input is longer than MD5's 64-byte block, so it needs more than one round of
    // block processing.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"北京", "692e92669c0ca340eff4fdcef32896ee"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(md5Hex(c.bytes), c.hex) << c.bytes;
}

TEST(DigestTest, RandomUUIDsAreVersionFourAndDistinct)
{
    std::set<std::string> seen;
    for (int i = 0; i < 500; ++i) {
        const std::string uuid = randomUUIDString();
        EXPECT_TRUE(
            TextUtils::matchesRegex(uuid, "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"))
            << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 500u);
}

TEST(DigestTest, Base64BothWays)
{
    struct Case {
        std::string bytes, text;
    };
    // Lengths 1 to 6 go twice through the padding cases. The last row passes its length, as the
    // leading zero byte would otherwise end the string.
    const Case cases[] = {{"", ""},
                          {"f", "Zg=="},
                          {"fo", "Zm8="},
                          {"foo", "Zm9v"},
                          {"foob", "Zm9vYg=="},
                          {"fooba", "Zm9vYmE="},
                          {"foobar", "Zm9vYmFy"},
                          {std::string("\0\xff\xfe", 3), "AP/+"}};
    for (const auto& c : cases) {
        EXPECT_EQ(base64Encode(c.bytes), c.text);
        EXPECT_EQ(base64Decode(c.text), c.bytes) << c.text;
    }
    EXPECT_EQ(base64Decode("Zm9v\nYmFy"), "foobar");
    EXPECT_EQ(base64Decode("Zm9vYg"), "foob"); // padding left out
    // A character outside the alphabet voids the whole result, even though "Zm9v" alone decodes to
    // "foo".
    EXPECT_EQ(base64Decode("Zm9v!!"), "");
}

} // namespace
