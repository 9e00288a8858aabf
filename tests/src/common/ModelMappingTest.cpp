// Mapper records (required, optional, ignored, renamed keys) and key-by-key filling of plain records.
#include "common/ModelMapping.h"

#include <gtest/gtest.h>

namespace {

using ModelMapping::Presence;

// A record for the all-or-nothing mapping. The three required members are plain values, because a
// mapped record can only exist with them filled. score is plain but not required, so it stays 0
// when the reply lacks its key.
struct Theme {
    std::string themeId;
    std::string title;
    int64_t isreleased = 0;
    std::optional<std::string> reserved1;
    bool hidden = false;
    double score = 0;

    static const ModelMapping::FieldTable<Theme>& table()
    {
        // Built on the first call and kept for the life of the program, so the returned reference
        // stays valid. The fourth argument is the key in the reply; without it the field name
        // serves as the key.
        static const auto t = ModelMapping::FieldTable<Theme>()
                                  .text("themeId", &Theme::themeId, Presence::Required, "id")
                                  .text("title", &Theme::title, Presence::Required)
                                  .integer("isreleased", &Theme::isreleased, Presence::Required)
                                  .text("reserved1", &Theme::reserved1)
                                  .boolean("hidden", &Theme::hidden, Presence::Ignored)
                                  .real("score", &Theme::score);
        return t;
    }
};

// A record for filling key by key. Each member is optional, so a caller can tell a key that was
// absent from one that held an empty text or zero.
struct Product {
    std::optional<std::string> ID;
    std::optional<std::string> productname;
    std::optional<std::string> desc;
    std::optional<int64_t> insurancemaxdays;

    static const ModelMapping::FieldTable<Product>& table()
    {
        static const auto t = ModelMapping::FieldTable<Product>()
                                  .text("ID", &Product::ID, Presence::Optional, "id")
                                  .text("productname", &Product::productname)
                                  .text("desc", &Product::desc, Presence::Optional, "description")
                                  .integer("insurancemaxdays", &Product::insurancemaxdays);
        return t;
    }
};

// One reply that needs conversion both ways: a number for the text field themeId and a text for
// the integer isreleased. hidden is true here so that the test can see it being ignored, and extra
// matches no field.
const nlohmann::json kTheme = {{"id", 7}, {"title", "海岛"}, {"isreleased", "1"}, {"hidden", true}, {"extra", 1}};

TEST(ModelMappingTest, MapperRecordTakesRenamedKeysAndConvertsScalars)
{
    auto theme = Theme::table().map(kTheme);
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->themeId, "7");
    EXPECT_EQ(theme->title, "海岛");
    EXPECT_EQ(theme->isreleased, 1);
    EXPECT_FALSE(theme->reserved1);
    EXPECT_FALSE(theme->hidden) << "ignored fields are never set from a reply";
}

TEST(ModelMappingTest, MapperRecordFailsWithoutARequiredKey)
{
    // Each case breaks one thing. A null counts as missing, "yes" holds no integer, an object has
    // no text form, and an array is no record at all.
    const std::vector<std::pair<const char*, nlohmann::json>> cases = {
        {"missing", {{"id", 1}, {"isreleased", 1}}},
        {"null", {{"id", 1}, {"title", nullptr}, {"isreleased", 1}}},
        {"unusable", {{"id", 1}, {"title", "t"}, {"isreleased", "yes"}}},
        {"object for text", {{"id", nlohmann::json::object()}, {"title", "t"}, {"isreleased", 1}}},
        {"not an object", nlohmann::json::array()},
    };
    for (const auto& [name, object] : cases)
        EXPECT_FALSE(Theme::table().map(object)) << name;
}

TEST(ModelMappingTest, ListsFailWholeOrSkipBadItems)
{
    nlohmann::json bad = kTheme;
    bad.erase("title");
    // Three objects in braces make a JSON array; the library would build an object only if each
    // element were a pair starting with a string.
    const nlohmann::json list = {kTheme, bad, kTheme};
    EXPECT_FALSE(Theme::table().mapList(list));
    // The skipping variant drops the middle item and keeps the two around it, where mapList gives
    // up the whole list.
    EXPECT_EQ(Theme::table().mapListSkippingInvalid(list).size(), 2u);
    auto both = Theme::table().mapList({kTheme, kTheme});
    ASSERT_TRUE(both);
    EXPECT_EQ(both->size(), 2u);
    EXPECT_FALSE(Theme::table().mapList(nlohmann::json::object()));
    // An empty array is a valid list with nothing in it, so the result is present and may be
    // dereferenced; an object in place of a list gives no result.
    EXPECT_TRUE(Theme::table().mapList(nlohmann::json::array())->empty());
}

TEST(ModelMappingTest, PlainRecordFillsKeyByKey)
{
    // The braces form one reply whose values mostly need converting: 12 becomes "12", 3.5 becomes
    // "3.5" and "30" becomes 30. The unknown key is passed over without failing the record.
    const auto product = Product::table().filled(
        {{"id", 12}, {"description", "a"}, {"productname", 3.5}, {"insurancemaxdays", "30"}, {"unknown", "x"}});
    EXPECT_EQ(product.ID, "12");
    EXPECT_EQ(product.desc, "a");
    EXPECT_EQ(product.productname, "3.5");
    EXPECT_EQ(product.insurancemaxdays, 30);
    EXPECT_EQ(Product::table().filled({{"insurancemaxdays", 30}}).insurancemaxdays, 30);
    EXPECT_FALSE(Product::table().filled(nlohmann::json::object()).ID);
}

TEST(ModelMappingTest, ScalarTexts)
{
    // A whole double loses its fraction, so an id sent as 12.0 reads "12", and 0.1 keeps its short
    // form without binary noise. True becomes "1"; null and arrays have no text.
    const std::vector<std::pair<nlohmann::json, std::optional<std::string>>> cases = {
        {"text", "text"},
        {1024, "1024"},
        {-3, "-3"},
        {12.0, "12"},
        {2.5, "2.5"},
        {0.1, "0.1"},
        {true, "1"},
        {nullptr, std::nullopt},
        {nlohmann::json::array(), std::nullopt},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(ModelMapping::textOf(value), text) << value.dump();
    // Leading spaces are skipped and reading stops at the first character that is no digit, so "
    // 42abc" gives 42. Without a leading digit there is no integer.
    EXPECT_EQ(ModelMapping::integerOf("  42abc"), 42);
    EXPECT_EQ(ModelMapping::integerOf("-7"), -7);
    EXPECT_FALSE(ModelMapping::integerOf("abc"));
    // A fraction is cut towards zero: -2.9 gives -2, not -3.
    EXPECT_EQ(ModelMapping::integerOf(-2.9), -2);
    EXPECT_FALSE(ModelMapping::integerOf(1e30)) << "beyond 64 bits is no integer";
    EXPECT_EQ(ModelMapping::realOf("1.25"), 1.25);
}

TEST(ModelMappingTest, DictionaryRoundTripByFieldName)
{
    Theme theme = *Theme::table().map(kTheme);
    theme.reserved1 = "link";
    // The dictionary is keyed by field name, not by reply key: it holds "themeId", where map would
    // look for "id". Read it back with setValues, not with map. Ignored fields are left out.
    const nlohmann::json values = Theme::table().dictionary(theme);
    EXPECT_EQ(values["themeId"], "7");
    EXPECT_FALSE(values.contains("hidden"));
    Theme copy;
    Theme::table().setValues(copy, values);
    EXPECT_EQ(copy.themeId, "7");
    EXPECT_EQ(copy.reserved1, "link");
    EXPECT_EQ(copy.isreleased, 1);
}

// Amounts: money that may be absent, and prices kept as written; a checked key may be missing but
// not damaged.
struct Row {
    std::optional<Money> fee;
    std::optional<Price> price;
    std::optional<Price> payprice;

    static const ModelMapping::FieldTable<Row>& table()
    {
        // The default presence turns a damaged amount into an empty field and keeps the record;
        // Checked makes the same damage fail the whole record.
        static const auto t = ModelMapping::FieldTable<Row>()
                                  .money("fee", &Row::fee)
                                  .price("price", &Row::price)
                                  .price("payprice", &Row::payprice, Presence::Checked);
        return t;
    }
};

TEST(ModelMappingTest, AmountsAreMoneyOrAbsentAndCheckedKeysRefuseDamage)
{
    // built says whether map yields a row at all; the three amounts after it are compared only
    // when it does.
    struct Case {
        const char* name;
        nlohmann::json reply;
        bool built;
        std::optional<Money> fee;
        std::optional<std::string> price;
        std::optional<std::string> payprice;
    };
    // Amounts use the whole text, so "12abc" is refused although integerOf would take its leading
    // digits. A fee of "40.005" is 4000.5 cents and rounds to 4001, while a price with a third
    // decimal place is refused, not rounded.
    const Case cases[] = {
        {"texts", {{"fee", "12.5"}, {"price", "9.00"}, {"payprice", "12"}}, true, Money::fromCents(1250), "9.00", "12"},
        {"numbers", {{"fee", 19.74}, {"price", 35.8}, {"payprice", 40.0}}, true, Money::fromCents(1974), "35.8", "40"},
        {"missing and null", {{"price", nullptr}}, true, std::nullopt, std::nullopt, std::nullopt},
        {"damaged optional amounts are absent",
         {{"fee", "12abc"}, {"price", "-5"}, {"payprice", "3"}},
         true,
         std::nullopt,
         std::nullopt,
         "3"},
        {"a fee rounds once to cents", {{"fee", "40.005"}}, true, Money::fromCents(4001), std::nullopt, std::nullopt},
        {"a price has at most two places", {{"price", "12.345"}}, true, std::nullopt, std::nullopt, std::nullopt},
        {"a damaged checked amount", {{"payprice", "一百"}}, false, std::nullopt, std::nullopt, std::nullopt},
        {"a checked amount of three places", {{"payprice", "1.005"}}, false, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto row = Row::table().map(c.reply);
        ASSERT_EQ(row.has_value(), c.built) << c.name;
        if (!row)
            continue;
        EXPECT_EQ(row->fee, c.fee) << c.name;
        // Compared as text, so that "9.00" turning into "9" would fail the test.
        EXPECT_EQ(row->price ? std::optional(row->price->text()) : std::nullopt, c.price) << c.name;
        EXPECT_EQ(row->payprice ? std::optional(row->payprice->text()) : std::nullopt, c.payprice) << c.name;
    }
    // Read back as written, for the plain records and archives that keep them.
    const auto row = Row::table().map({{"fee", "12.50"}, {"price", "9.00"}});
    ASSERT_TRUE(row);
    // The fee returns in short form, "12.50" as "12.5", while the price keeps its "9.00". An empty
    // field is written as null, not left out.
    EXPECT_EQ(Row::table().dictionary(*row),
              (nlohmann::json{{"fee", "12.5"}, {"price", "9.00"}, {"payprice", nullptr}}));
}

} // namespace
