// Filling of the catalogue's records from reply objects: plain records key by key, mapper records whole.
#include "catalogue/FavoriteModel.h"
#include "catalogue/GuaranteeModel.h"
#include "catalogue/InsuranceDetailModel.h"
#include "catalogue/InsuranceModel.h"
#include "catalogue/SpecialThemeModel.h"
#include "orderform/InsuredModel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using nlohmann::json;
using Text = std::optional<std::string>;

namespace {

// One reply and the field values expected from it. An empty Text means the field must stay unset,
// which differs from an empty string.
struct SummaryCase {
    const char* name;
    json reply;
    Text ID, desc, price, ispurchasable, productname;
};

class GuaranteeModelFilling : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(GuaranteeModelFilling, SetsFieldsKeyByKey)
{
    const auto& c = GetParam();
    const GuaranteeModel model = GuaranteeModel::modelWithDictionary(c.reply);
    EXPECT_EQ(model.ID, c.ID);
    EXPECT_EQ(model.desc, c.desc);
    // The price is held as a value of its own rather than as text, so it is compared through its
    // text form, with an unset price mapped to an unset Text.
    EXPECT_EQ(model.price ? Text(model.price->text()) : std::nullopt, c.price);
    EXPECT_EQ(model.ispurchasable, c.ispurchasable);
    EXPECT_EQ(model.productname, c.productname);
}

// Numbers turn into text without needless decimals: 35.5 gives "35.5" and 40.0 gives "40". The key
// "desc" fills the same field as "description". An object or array where a plain value belongs
// leaves just that field unset, and a reply that is an array leaves them all unset. The case names
// become test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, GuaranteeModelFilling,
    ::testing::Values(SummaryCase{"IdNumberAndDescription", {{"id", 12}, {"description", "a"}}, "12", "a", {}, {}, {}},
                      SummaryCase{"NumbersBecomeText",
                                  {{"id", "7"}, {"price", 35.5}, {"ispurchasable", 0}, {"productname", "畅游"}},
                                  "7",
                                  {},
                                  "35.5",
                                  "0",
                                  "畅游"},
                      SummaryCase{"WholeDoubleHasNoFraction", {{"price", 40.0}}, {}, {}, "40", {}, {}},
                      SummaryCase{
                          "UnknownKeysDropped",
                          {{"id", 3}, {"categoryname", "x"}, {"productplans", json::array()}, {"desc", "own name"}},
                          "3",
                          "own name",
                          {},
                          {},
                          {}},
                      SummaryCase{"UnusableValuesKeepTheRest",
                                  {{"id", json::object()}, {"price", json::array()}, {"productname", "n"}},
                                  {},
                                  {},
                                  {},
                                  {},
                                  "n"},
                      SummaryCase{"NotAnObject", json::array({1, 2}), {}, {}, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InsuranceDetailModelFilling, FillsProductPlansRulesAndTiersInReplyOrder)
{
    // Ids, days and fees come both as numbers and as numeric texts here, so the same fields are
    // filled from either form. The age range is a JSON text inside the JSON reply and is parsed
    // into a list of rules of its own.
    const json reply = {
        {"id", 5},
        {"description", "d"},
        {"producttypeid", 2},
        {"reserved3", "<p>声明</p>"},
        {"unknown", true},
        {"productplans",
         {{{"id", 52},
           {"sort", 1},
           {"plantype", 0},
           {"agerange", R"([{"minAge":"18","ratio":1.5,"id":"x"},{"minAge":"66"}])"},
           {"timecosts",
            {{{"id", 9}, {"insurancemindays", "1"}, {"insurancemaxdays", 30}, {"insurancefee", "12.5"}, {"feetype", 2}},
             {{"id", "10"}, {"insurancemindays", 31}, {"insurancemaxdays", "60"}, {"insurancefee", 20}}}}},
          {{"id", 51}, {"sort", "9"}, {"srartdateisoptional", "0"}}}}};
    const InsuranceDetailModel product = InsuranceDetailModel::modelWithDictionary(reply);
    EXPECT_EQ(product.ID, "5");
    EXPECT_EQ(product.desc, "d");
    EXPECT_EQ(product.producttypeid, "2");
    EXPECT_EQ(product.reserved3, "<p>声明</p>");
    // The list checks are assertions because the lines after them reach into the list and could
    // not go on without it.
    ASSERT_TRUE(product.productplans);
    ASSERT_EQ(product.productplans->size(), 2u);

    const auto& first = product.productplans->at(0);
    EXPECT_EQ(first.ID, "52"); // reply order, not sort order
    EXPECT_EQ(first.sort, 1);
    EXPECT_EQ(first.plantype, "0");
    ASSERT_TRUE(first.agerange);
    ASSERT_EQ(first.agerange->size(), 2u);
    EXPECT_EQ(first.agerange->at(0).minAge, "18");
    // Sent as the number 1.5 but kept as text, like the other rule values.
    EXPECT_EQ(first.agerange->at(0).ratio, "1.5");
    EXPECT_EQ(first.agerange->at(1).minAge, "66");
    ASSERT_TRUE(first.timecosts);
    ASSERT_EQ(first.timecosts->size(), 2u);
    const auto& tier = first.timecosts->at(0);
    EXPECT_EQ(tier.ID, "9");
    EXPECT_EQ(tier.insurancemindays, 1);
    EXPECT_EQ(tier.insurancemaxdays, 30);
    // Fees are compared in cents: the text "12.5" gives 1250, and the number 20 in the next tier
    // gives 2000.
    EXPECT_EQ(tier.insurancefee, Money::fromCents(1250));
    EXPECT_EQ(tier.feetype, 2);
    EXPECT_EQ(first.timecosts->at(1).ID, "10");
    EXPECT_EQ(first.timecosts->at(1).insurancemaxdays, 60);
    EXPECT_EQ(first.timecosts->at(1).insurancefee, Money::fromCents(2000));

    const auto& second = product.productplans->at(1);
    EXPECT_EQ(second.ID, "51");
    EXPECT_EQ(second.sort, 9);
    // The key in the reply and the field share this spelling, and the value is found only while
    // they agree.
    EXPECT_EQ(second.srartdateisoptional, "0");
    EXPECT_FALSE(second.agerange); // absent key: no list at all
    EXPECT_FALSE(second.timecosts);
}

// A missing key and an empty array are told apart: the first leaves no list, the second gives a
// list with no entries.
TEST(InsuranceDetailModelFilling, ProductWithoutPlansKeepsNoPlanList)
{
    EXPECT_FALSE(InsuranceDetailModel::modelWithDictionary({{"id", 1}}).productplans);
    EXPECT_TRUE(InsuranceDetailModel::modelWithDictionary({{"productplans", json::array()}}).productplans->empty());
}

// A value for the age range, the number of rules it must give, and the minimum age of the first
// rule, which is compared only when there is one.
struct AgeRangeCase {
    const char* name;
    json value;
    size_t rules;
    Text firstMinAge;
};

class AgeRangeFilling : public ::testing::TestWithParam<AgeRangeCase> {};

TEST_P(AgeRangeFilling, MakesAFreshRuleList)
{
    const auto& c = GetParam();
    InsuranceDetailPlanModel plan;
    // Three rules are loaded first so that leftovers would show: appending a single object would
    // give 4 rules instead of 1. Malformed or empty text must also clear them and leave an empty
    // list rather than none.
    plan.setValue(R"([{"minAge":"1"},{"minAge":"2"},{"minAge":"3"}])", "agerange");
    plan.setValue(c.value, "agerange"); // replaces, never appends
    ASSERT_TRUE(plan.agerange);
    ASSERT_EQ(plan.agerange->size(), c.rules);
    // Calling front() on an empty list is undefined, so the first rule is read only when one is
    // expected.
    if (c.rules) {
        EXPECT_EQ(plan.agerange->front().minAge, c.firstMinAge);
    }
}

// A lone object counts as a list of one rule, so the text need not be an array.
INSTANTIATE_TEST_SUITE_P(
    Texts, AgeRangeFilling,
    ::testing::Values(AgeRangeCase{"OneObject", R"({"minAge":"18","maxAge":"65","maxAgeUnit":"y"})", 1, "18"},
                      AgeRangeCase{"EmptyList", "[]", 0, {}},
                      AgeRangeCase{"TwoObjects", R"([{"minAge":"0"},{"minAge":"18"}])", 2, "0"},
                      AgeRangeCase{"Malformed", "[{minAge:", 0, {}}, AgeRangeCase{"EmptyText", "", 0, {}},
                      AgeRangeCase{"NumbersInRule", R"({"minAge":18,"purchaseAmount":3})", 1, "18"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FeeTierFilling, NumbersAndNumericTextsGiveTheSameValues)
{
    // The whole number, the text and the double must all give 30. The value is printed on failure,
    // since the three forms share one assertion.
    for (const json& days : {json(30), json("30"), json(30.0)}) {
        const auto tier = InsuranceDetailProductCostModel::modelWithDictionary({{"insurancemaxdays", days}});
        EXPECT_EQ(tier.insurancemaxdays, 30) << days.dump();
    }
    for (const json& fee : {json(8.25), json("8.25")}) {
        const auto tier = InsuranceDetailProductCostModel::modelWithDictionary({{"insurancefee", fee}});
        // Both forms of 8.25 must come to exactly 825 cents.
        EXPECT_EQ(tier.insurancefee, Money::fromCents(825)) << fee.dump();
    }
}

TEST(RuleFilling, IdIsDroppedAndRatioIsText)
{
    // The id in the rule does not disturb the other values. The numbers 0.8 and 0 become the texts
    // "0.8" and "0", and a key that was not sent leaves its field unset.
    const auto rule = InsuranceDetailPlanRuleModel::modelWithDictionary(
        {{"id", 4}, {"ratio", 0.8}, {"minAgeUnitd", "y"}, {"periodType", 0}});
    EXPECT_EQ(rule.ratio, "0.8");
    EXPECT_EQ(rule.minAgeUnitd, "y");
    EXPECT_EQ(rule.periodType, "0");
    EXPECT_FALSE(rule.maxAge);
}

TEST(InsuredModelFilling, IdBecomesTextAndScreenMarkIsNotRead)
{
    const auto person = InsuredModel::modelWithDictionary(
        {{"id", 301}, {"docType", "01"}, {"name", "张伟"}, {"isShow", true}, {"appliRelation", "99"}});
    EXPECT_EQ(person.ID, "301");
    // Kept as text, so the leading zero survives.
    EXPECT_EQ(person.docType, "01");
    EXPECT_EQ(person.name, "张伟");
    // The reply sends true, yet the mark stays off because filling passes over this key.
    EXPECT_FALSE(person.isShow);
}

// ---------------------------------------------------------------- mapper records

json theme()
{
    // A complete record: the seven keys a theme cannot do without, plus the optional reserved1.
    // Each call returns a new object, so a test can erase keys without affecting the others.
    return {{"id", 3},          {"releasetime", "2016-01-10"}, {"title", "春节"},
            {"image", "a.png"}, {"url", "http://x/t.html"},    {"description", "阖家"},
            {"isreleased", 1},  {"reserved1", "share"}};
}

TEST(SpecialThemeMapping, RenamesIdAndDescription)
{
    const auto model = SpecialThemeModel::modelWithDictionary(theme());
    ASSERT_TRUE(model);
    // The reply's id and description land in fields of other names, while the remaining keys keep
    // theirs. The optional reserved2 is not in the reply and stays unset.
    EXPECT_EQ(model->themeId, "3");
    EXPECT_EQ(model->detailDescription, "阖家");
    EXPECT_EQ(model->isreleased, 1);
    EXPECT_EQ(model->reserved1, "share");
    EXPECT_FALSE(model->reserved2);
}

class SpecialThemeRequiredKey : public ::testing::TestWithParam<const char*> {};

// Runs once for each required key. Unlike the plain records above, which keep whatever they can
// read, a mapper record is refused as a whole when one required key is missing.
TEST_P(SpecialThemeRequiredKey, MissingKeyFailsTheRecordAndTheWholeList)
{
    json incomplete = theme();
    incomplete.erase(GetParam());
    EXPECT_FALSE(SpecialThemeModel::modelWithDictionary(incomplete));
    // The first entry is complete, but one bad entry is enough to refuse the list; no shortened
    // list comes back.
    EXPECT_FALSE(SpecialThemeModel::arrayOfModelsFromDictionaries(json::array({theme(), incomplete})));
}

// A key that becomes required or optional in the theme record has to be added or removed here as
// well.
INSTANTIATE_TEST_SUITE_P(Keys, SpecialThemeRequiredKey,
                         ::testing::Values("id", "releasetime", "title", "image", "url", "description", "isreleased"));

TEST(SpecialThemeMapping, OptionalKeysMayBeMissing)
{
    json reply = theme();
    reply.erase("reserved1");
    auto list = SpecialThemeModel::arrayOfModelsFromDictionaries(json::array({reply, theme()}));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 2u);
    // The two renamings are those of id and description.
    EXPECT_EQ(SpecialThemeModel::fieldTable().renamings().size(), 2u);
}

TEST(FavoriteMapping, RequiredKeysRenamingAndIgnoredMark)
{
    const json full = {
        {"collectionId", 7}, {"productId", "12"}, {"description", "d"}, {"userSelectFlag", true}, {"price", 30}};
    auto favorite = FavoriteModel::modelWithDictionary(full);
    ASSERT_TRUE(favorite);
    EXPECT_EQ(favorite->collectionId, "7");
    EXPECT_EQ(favorite->productId, "12");
    EXPECT_EQ(favorite->description1, "d");
    EXPECT_EQ(Price::text(favorite->price), "30");
    EXPECT_FALSE(favorite->userSelectFlag);
    // An ignored property is never filled from the reply, which is why the true sent above has no
    // effect.
    EXPECT_TRUE(FavoriteModel::propertyIsIgnored("userSelectFlag"));
    EXPECT_FALSE(FavoriteModel::propertyIsIgnored("price"));

    for (const char* key : {"collectionId", "productId"}) {
        // Each round starts from the full record, so exactly one key is missing at a time.
        json incomplete = full;
        incomplete.erase(key);
        EXPECT_FALSE(FavoriteModel::modelWithDictionary(incomplete)) << key;
    }
}

TEST(InsuranceMapping, EveryFieldOptionalWithRenamingsAndNestedPlansAndTiers)
{
    // No key is required at any level: the second tier has no id and is still read, and the
    // unknown key does not fail the record.
    const json reply = {
        {"id", 5},
        {"description", "d"},
        {"price", 13.5},
        {"userSelectFlag", true},
        {"unknown", "x"},
        {"productplans",
         json::array({{{"id", 51},
                       {"agerange", R"([{"minAge":"0"}])"},
                       {"sort", "3"},
                       {"timecosts", json::array({{{"id", 7}, {"insurancemaxdays", "30"}, {"insurancefee", "4.5"}},
                                                  {{"insurancemaxdays", 60}, {"insurancefee", 9}}})}}})},
    };
    auto product = InsuranceModel::modelWithDictionary(reply);
    ASSERT_TRUE(product);
    EXPECT_EQ(product->ID, "5");
    EXPECT_EQ(product->desc, "d");
    EXPECT_EQ(Price::text(product->price), "13.5");
    EXPECT_EQ(product->productname, std::nullopt);
    ASSERT_TRUE(product->productplans);
    ASSERT_EQ(product->productplans->size(), 1u);
    const auto& plan = product->productplans->front();
    EXPECT_EQ(plan.ID, "51");
    // Here the age range stays the raw text, whereas the detail plan model parses the same key
    // into rules.
    EXPECT_EQ(plan.agerange, R"([{"minAge":"0"}])");
    EXPECT_EQ(plan.sort, 3);
    ASSERT_TRUE(plan.timecosts);
    ASSERT_EQ(plan.timecosts->size(), 2u);
    EXPECT_EQ(plan.timecosts->at(0).ID, "7");
    EXPECT_EQ(plan.timecosts->at(0).insurancemaxdays, 30);
    EXPECT_EQ(plan.timecosts->at(0).insurancefee, Money::fromCents(450));
    EXPECT_EQ(plan.timecosts->at(1).insurancemaxdays, 60);

    // An empty object is a valid record with nothing set, but an array is not a record at all.
    EXPECT_TRUE(InsuranceModel::modelWithDictionary(json::object()));
    EXPECT_FALSE(InsuranceModel::modelWithDictionary(json::array()));
    EXPECT_EQ(InsuranceModel::fieldTable().renamings().size(), 2u);
    EXPECT_EQ(InsurancePlanModel::fieldTable().renamings(),
              (std::vector<std::pair<std::string, std::string>>{{"id", "ID"}}));
    // Plans and tiers share one renaming, id to ID, so both tables must be equal.
    EXPECT_EQ(InsuranceProductCostModel::fieldTable().renamings(), InsurancePlanModel::fieldTable().renamings());
    for (bool ignored :
         {InsuranceModel::propertyIsIgnored("userSelectFlag"), InsurancePlanModel::propertyIsIgnored("userSelectFlag"),
          InsuranceProductCostModel::propertyIsIgnored("userSelectFlag")})
        EXPECT_TRUE(ignored);
    EXPECT_FALSE(InsuranceModel::propertyIsIgnored("price"));
}

} // namespace
