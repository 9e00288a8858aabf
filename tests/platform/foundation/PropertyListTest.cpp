/*
 * Checks the conversion between property lists, in XML and binary form, and JSON values. Documents
 * are parsed, or written and parsed again, and the tests compare number types as well as values;
 * input that cannot be read must give an empty optional.
 */
#include <gtest/gtest.h>

#include "PropertyList.h"

#include <string>

namespace {

TEST(PropertyListTest, ReadsEveryXMLTypeIntoJSON)
{
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>text</key><string>北京 &amp; 上海</string>
	<key>count</key><integer>-12</integer>
	<key>ratio</key><real>2</real>
	<key>yes</key><true/>
	<key>no</key><false/>
	<key>when</key><date>2024-01-01T00:00:00Z</date>
	<key>bytes</key><data>SGVsbG8=</data>
	<key>list</key><array><integer>1</integer><string>two</string></array>
	<key>empty</key><dict/>
</dict>
</plist>)";
    const auto value = PropertyList::parse(xml);
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["text"], "北京 & 上海");
    EXPECT_EQ((*value)["count"], -12);
    // JSON equality treats 2 and 2.0 as the same number, so the integer and float kinds need
    // checks of their own.
    EXPECT_TRUE((*value)["count"].is_number_integer());
    EXPECT_TRUE((*value)["ratio"].is_number_float());
    EXPECT_EQ((*value)["ratio"], 2.0);
    EXPECT_EQ((*value)["yes"], true);
    EXPECT_EQ((*value)["no"], false);
    EXPECT_EQ((*value)["when"], 1704067200.0); // seconds since 1970
    // JSON has no byte type, so data stays as its Base64 text.
    EXPECT_EQ((*value)["bytes"], "SGVsbG8=");
    EXPECT_EQ((*value)["list"], nlohmann::json::array({1, "two"}));
    EXPECT_EQ((*value)["empty"], nlohmann::json::object());
}

TEST(PropertyListTest, XMLAndBinaryRoundTripKeepTypes)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through floating point
    // would return a number ending in 992. 5.0 must be written as a real, or it would come back as
    // an integer.
    const nlohmann::json value = {{"int", 7},         {"big", 9007199254740993LL},
                                  {"negative", -1},   {"real", 0.1},
                                  {"wholeReal", 5.0}, {"flag", false},
                                  {"text", "a<b>&c"}, {"nested", {{"list", {1.5, "x", true}}}}};
    for (const std::string& bytes : {PropertyList::toXML(value), PropertyList::toBinary(value)}) {
        const auto back = PropertyList::parse(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, value) << bytes;
        EXPECT_TRUE((*back)["wholeReal"].is_number_float());
        EXPECT_TRUE((*back)["int"].is_number_integer());
    }
}

TEST(PropertyListTest, DatesOfADictionaryRoundTripAsPlistDates)
{
    // Binary plists count dates from 2001, which is 978307200 seconds after 1970, so 86400.0 is
    // stored as the negative -978220800. The half second in the other date must survive too.
    const nlohmann::json values = {{"created", 1704067200.5}, {"before2001", 86400.0}, {"count", 3}};
    // Dates are plain numbers in JSON, so this second object names the keys that are dates;
    // "count" is not listed and stays a number.
    const nlohmann::json dateKeys = {{"created", true}, {"before2001", true}};
    const std::string bytes = PropertyList::toBinaryDictionary(values, dateKeys);
    nlohmann::json readKeys;
    const auto back = PropertyList::parseDictionary(bytes, readKeys);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, values);
    EXPECT_EQ(readKeys, dateKeys);
}

TEST(PropertyListTest, GarbageParsesToNothing)
{
    for (const std::string bytes : {"", "{\"json\": true}", "<plist><dict><key>a</key>", "bplist00"})
        EXPECT_EQ(PropertyList::parse(bytes), std::nullopt) << bytes;
    nlohmann::json keys;
    // The bytes are a valid plist, but its top value is an array, which parseDictionary must
    // refuse.
    EXPECT_EQ(PropertyList::parseDictionary(PropertyList::toBinary({1, 2}), keys), std::nullopt);
}

} // namespace
