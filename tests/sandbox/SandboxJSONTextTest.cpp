// A record's text made in the thread's kept buffer is, byte for byte, the text dump() makes: the
// digests of payments signed before rest on it, and so do the rows the store file holds.
#include "SandboxJSONText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nlohmann::json;

TEST(SandboxJSONTextTest, ATextIsDumpsTextWhateverCameBeforeIt)
{
    const std::string invalid = "名\xff字";
    json order = {{"policyNo", "P1"}, {"price", "19.74"}, {"count", 3}, {"rate", 0.1}, {"paid", false}};
    order["users"] = json::array({{{"name", "钱小明"}, {"docNo", "E10000003"}}, nullptr});
    order["productplan"] = {{"timecosts", json::array({{{"insurancefee", 1.88}}})}, {"agerange", "[{\"a\":\"\\\"\"}]"}};
    const json large = json::array({std::string(300 * 1024, 'x'), std::string(100, 'y')});
    struct Case {
        const char* what;
        json value;
    };
    // A text far longer than the buffer keeps, then short ones: each is its own text alone.
    const std::vector<Case> cases = {
        {"an order", order},    {"a large list", large},
        {"a short text", "短"}, {"an empty object", json::object()},
        {"a number", -12.5},    {"the order again", order},
        {"null", nullptr},      {"a text with quotes and controls", "a\"b\\c\n\t\x01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sandboxJSONText(c.value), c.value.dump()) << c.what;
        EXPECT_EQ(sandboxJSONText(c.value, json::error_handler_t::replace),
                  c.value.dump(-1, ' ', false, json::error_handler_t::replace))
            << c.what;
    }

    // A text that is not UTF-8 is refused as dump() refuses it, or replaced as it replaces it.
    const json bad = {{"name", invalid}};
    EXPECT_THROW(sandboxJSONText(bad), json::type_error);
    EXPECT_EQ(sandboxJSONText(bad, json::error_handler_t::replace),
              bad.dump(-1, ' ', false, json::error_handler_t::replace));
    EXPECT_EQ(sandboxJSONText(order), order.dump()) << "after a refusal";
}

} // namespace
