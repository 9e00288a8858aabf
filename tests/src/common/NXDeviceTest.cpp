// The address-lookup page's values.
#include "common/NXDevice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(NXDeviceTest, LookupPageValuesWhereverThePageEnds)
{
    struct Case {
        const char* page;
        std::optional<std::string> city;
    };
    // The object is found with or without the assignment before it and the semicolon or newline
    // after it. A number is returned as text. "} {" has both braces in the wrong order and "{"
    // lacks the closing one; both must give no value.
    const std::vector<Case> cases = {
        {"var returnCitySN = {\"cip\": \"1.2.3.4\", \"cname\": \"北京市\"};", "北京市"},
        {"var returnCitySN = {\"cip\": \"1.2.3.4\", \"cname\": \"北京市\"};\n", "北京市"},
        {"{\"cip\": \"1.2.3.4\", \"cname\": \"北京市\"}", "北京市"},
        {"{\"cname\":\"上海市\"}", "上海市"},
        {"{\"cname\":7}", "7"},
        {"no json here", std::nullopt},
        {"} {", std::nullopt},
        {"{", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NXDevice::valueFromLookupPage(c.page, "cname"), c.city) << c.page;
    EXPECT_EQ(NXDevice::valueFromLookupPage("var returnCitySN = {\"cip\": \"1.2.3.4\"};", "cip"), "1.2.3.4");
}

} // namespace
