// Every catalogue call's parameters and headers as they reached the sandbox.
#include "CatalogueSandboxTest.h"

#include "catalogue/FavoriteCore.h"
#include "catalogue/GuaranteeNetCore.h"
#include "catalogue/InsuranceCore.h"
#include "orderform/GuaranteeOrderNetCore.h"

#include <functional>

using nlohmann::json;

namespace {

// What a row expects of the headers x-travonix-req and x-travonix-sec. The check below wants
// x-travonix-req exactly once whatever the row says, and x-travonix-sec once for Both and not at
// all for the other two values.
enum class Headers { None, RequestOnly, Both };

// One row of the table: how to make a call and what the sandbox must have recorded for it. A row
// says nothing about the answer, because the test looks at the request alone.
struct CallCase {
    // Becomes the last part of the GoogleTest name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    // Sends the call; `done` runs when the call answers.
    std::function<void(std::function<void()> done)> send;
    // The key by which the recorded request is found again after the answer. Several rows share a
    // path, for example both deleteAcciInsured rows, so the path does not identify a row.
    const char* path;
    // The complete set, compared for equality: a key too many fails a row just as a missing one
    // does. The values are texts even where the call takes integers, so type 2 is expected as "2".
    // The signature is not listed here, as the test checks it separately.
    json parameters;
    Headers headers;
};

using G = GuaranteeNetCore;
using O = GuaranteeOrderNetCore;
// Stands for the optional policy number that a delete call goes without. The expected parameters
// of that row then have no policyNo key at all, not an empty one.
auto none = std::nullopt;

// The one answer of the calls (a value or an error), reporting completion.
auto answered(std::function<void()> done)
{
    // The parameter is generic so that one helper fits lists, details and errors alike. A refusal
    // therefore completes a row as well as a success does. `done` is captured by value because the
    // answer comes after the sending lambda has returned.
    return [done](const auto&) { done(); };
}

// Builds the table for the parameterized suite at the bottom. To cover another call, add a row
// with its lambda, path, full parameters and headers; the test body needs no change as long as the
// call hands its answer to one block with one argument.
std::vector<CallCase> calls()
{
    // nlohmann::json turns a brace list into an object when each element is a pair that starts
    // with a string, so {{"type", "2"}, {"orderBy", "1"}} is the object with type "2" and orderBy
    // "1". The order in which a row lists its keys does not affect the comparison.
    return {
        {"GuaranteeList",
         [](auto done) { G::requestGuaranteeListWithType(2, 1, answered(done)); },
         "/guaranteeProduct/getProductList",
         {{"type", "2"}, {"orderBy", "1"}},
         Headers::RequestOnly},
        {"ProductDetail",
         [](auto done) { G::requestGuaranteeInsuranceWithProductId("7", "0", answered(done)); },
         "/guaranteeProduct/getProductDetial",
         {{"productId", "7"}, {"userId", "0"}},
         Headers::RequestOnly},
        {"PolicyHolder",
         [](auto done) { O::requestPolicyHolderListWithUserid("1", answered(done)); },
         "/policy/getPolicyone",
         {{"userid", "1"}},
         Headers::RequestOnly},
        {"InsuredList",
         [](auto done) { O::requestAcciInsuredListWithUserid("1", answered(done)); },
         "/policyUser/getAcciInsuredList",
         {{"userid", "1"}},
         Headers::RequestOnly},
        {"AddInsured",
         [](auto done) {
             // Seven fields go in and eight keys are expected: passportcode is left unset here and
             // still goes out, as an empty text. Other unset fields in this table, such as the
             // e-mail of the personal order, leave no key behind.
             O::requestAddInsuredWithUserid({.userid = "1",
                                             .name = "赵六",
                                             .docType = "01",
                                             .docNo = "110101200001011234",
                                             .birthDate = "2000-01-01",
                                             .appliRelation = "99",
                                             .phoneNo = "13600000000"},
                                            answered(done));
         },
         "/policyUser/addPolicyUserTegether",
         {{"userid", "1"},
          {"name", "赵六"},
          {"docType", "01"},
          {"docNo", "110101200001011234"},
          {"birthDate", "2000-01-01"},
          {"appliRelation", "99"},
          {"passportcode", ""},
          {"phoneNo", "13600000000"}},
         Headers::RequestOnly},
        {"DeleteInsuredWithoutPolicyNo",
         [](auto done) { O::requestDelInsuredWithUserid("1", "302", "0", none, answered(done)); },
         "/policyUser/deleteAcciInsured",
         {{"userid", "1"}, {"acciInsuredid", "302"}, {"type", "0"}},
         Headers::RequestOnly},
        {"DeleteInsuredWithPolicyNo",
         [](auto done) { O::requestDelInsuredWithUserid("1", "303", "0", "TRX1", answered(done)); },
         "/policyUser/deleteAcciInsured",
         {{"userid", "1"}, {"acciInsuredid", "303"}, {"type", "0"}, {"policyNo", "TRX1"}},
         Headers::RequestOnly},
        {"EditInsured",
         [](auto done) {
             // The id of the person is an argument of its own and joins the nine fields as
             // policyUserId, which makes ten expected keys. Designated initializers must follow
             // the order in which the struct declares its fields, so moving a field there stops
             // these rows from compiling.
             O::requestEditInsuredWithPolicyUserId("301",
                                                   {.userid = "1",
                                                    .name = "张伟",
                                                    .docType = "01",
                                                    .docNo = "110101199003071233",
                                                    .birthDate = "1990-03-07",
                                                    .appliRelation = "99",
                                                    .passportcode = "ZHANG WEI",
                                                    .phoneNo = "13800138000",
                                                    .policyNo = "TRX2"},
                                                   answered(done));
         },
         "/policyUser/updatePolicyUser",
         {{"policyUserId", "301"},
          {"userid", "1"},
          {"name", "张伟"},
          {"docType", "01"},
          {"docNo", "110101199003071233"},
          {"policyNo", "TRX2"},
          {"birthDate", "1990-03-07"},
          {"appliRelation", "99"},
          {"passportcode", "ZHANG WEI"},
          {"phoneNo", "13800138000"}},
         Headers::RequestOnly},
        {"OrderForACompanyByPlane",
         // saleType "1" sends the flight number; a company holder sends no birth date or telephone;
         // a blank province sends none of the property keys; flyTime never goes out.
         [](auto done) {
             // The fields that must not go out carry values here, so their absence shows the rule
             // at work and not merely an unset field. Of the 26 fields given, ten are dropped
             // (birthDate, phoneNo, the seven property fields and flyTime) and 16 keys remain. The
             // province code is a single space, which counts as blank and holds back the filled
             // city and district too.
             O::requestAddOrderWithStartDate({.startDate = "2024-05-01 00:00:00",
                                              .endDate = "2024-05-01 23:59:59",
                                              .premium = "20.00",
                                              .saleType = "1",
                                              .trainNo = "MU5101",
                                              .userId = "1",
                                              .docType = "03",
                                              .docNo = "91310000X",
                                              .email = "co@example.com",
                                              .name = "远航公司",
                                              .birthDate = "1990-01-01",
                                              .phoneNo = "13800000000",
                                              .customType = "2",
                                              .productPlanId = "121",
                                              .noticePhone = "13900000000",
                                              .policyUserIdJson = R"(["301"])",
                                              .reserved1 = "电子保单",
                                              .count = "1",
                                              .itemProvinceCode = " ",
                                              .itemProvinceCname = "上海",
                                              .itemCityCode = "3101",
                                              .itemCityCname = "上海市",
                                              .itemDistrictCode = "310101",
                                              .itemDistrictCname = "黄浦区",
                                              .situation = "中山东一路",
                                              .flyTime = "2024-05-01 08:00"},
                                             answered(done));
         },
         "/policy/createLocalOrder",
         {{"startDate", "2024-05-01 00:00:00"},
          {"endDate", "2024-05-01 23:59:59"},
          {"premium", "20.00"},
          {"saleType", "1"},
          {"trainNo", "MU5101"},
          {"userId", "1"},
          {"docType", "03"},
          {"docNo", "91310000X"},
          {"email", "co@example.com"},
          {"name", "远航公司"},
          {"customType", "2"},
          {"productPlanId", "121"},
          {"noticePhone", "13900000000"},
          {"policyUserIdJson", R"(["301"])"},
          {"reserved1", "电子保单"},
          {"count", "1"}},
         Headers::RequestOnly},
        {"OrderForAPersonWithProperty",
         // saleType "2" never sends trainNo; a personal holder sends birth date and telephone; a province
         // sends all seven property keys.
         [](auto done) {
             // Of the 27 fields given, only trainNo is dropped, which leaves 26 keys. The e-mail
             // is not set and has no key in the expected set. Unlike the row above, this one also
             // carries trivalline, trivalno and random, which go out under their own names.
             O::requestAddOrderWithStartDate({.startDate = "2024-05-01 00:00:00",
                                              .endDate = "2024-05-07 23:59:59",
                                              .premium = "35.00",
                                              .saleType = "2",
                                              .trainNo = "G101",
                                              .userId = "1",
                                              .docType = "01",
                                              .docNo = "110101199003071233",
                                              .name = "张伟",
                                              .birthDate = "1990-03-07",
                                              .phoneNo = "13800138000",
                                              .customType = "1",
                                              .productPlanId = "191",
                                              .noticePhone = "13800138000",
                                              .policyUserIdJson = R"(["301","302"])",
                                              .reserved1 = "电子保单",
                                              .count = "2",
                                              .itemProvinceCode = "31",
                                              .itemProvinceCname = "上海",
                                              .itemCityCode = "3101",
                                              .itemCityCname = "上海市",
                                              .itemDistrictCode = "310101",
                                              .itemDistrictCname = "黄浦区",
                                              .situation = "中山东一路1号",
                                              .trivalline = "上海三日游",
                                              .trivalno = "T-88",
                                              .random = "R123"},
                                             answered(done));
         },
         "/policy/createLocalOrder",
         {{"startDate", "2024-05-01 00:00:00"},
          {"endDate", "2024-05-07 23:59:59"},
          {"premium", "35.00"},
          {"saleType", "2"},
          {"userId", "1"},
          {"docType", "01"},
          {"docNo", "110101199003071233"},
          {"name", "张伟"},
          {"birthDate", "1990-03-07"},
          {"phoneNo", "13800138000"},
          {"customType", "1"},
          {"productPlanId", "191"},
          {"noticePhone", "13800138000"},
          {"policyUserIdJson", R"(["301","302"])"},
          {"reserved1", "电子保单"},
          {"count", "2"},
          {"itemProvinceCode", "31"},
          {"itemProvinceCname", "上海"},
          {"itemCityCode", "3101"},
          {"itemCityCname", "上海市"},
          {"itemDistrictCode", "310101"},
          {"itemDistrictCname", "黄浦区"},
          {"situation", "中山东一路1号"},
          {"trivalline", "上海三日游"},
          {"trivalno", "T-88"},
          {"random", "R123"}},
         Headers::RequestOnly},
        {"OrderChangeForAPerson",
         [](auto done) {
             // The change call spells some keys differently from the creation call: userid for
             // userId and policyUserIdsJson for policyUserIdJson, while the field customerType
             // goes out as customType. Of the 24 fields given, nine are dropped: trainNo because
             // saleType is "2", the seven property fields because the province code is empty, and
             // flyTime. That leaves 15 keys.
             O::updateOrderWithUserid({.userid = "1",
                                       .policyNo = "TRX9",
                                       .startDate = "2024-06-01 00:00:00",
                                       .endDate = "2024-06-03 23:59:59",
                                       .premium = "12.00",
                                       .saleType = "2",
                                       .trainNo = "G1",
                                       .docType = "01",
                                       .docNo = "110101199003071233",
                                       .email = "a@b.cn",
                                       .name = "张伟",
                                       .birthDate = "1990-03-07",
                                       .customerType = "1",
                                       .noticePhone = "13800138000",
                                       .policyUserIdsJson = R"(["301"])",
                                       .count = "1",
                                       .itemProvinceCode = "",
                                       .itemProvinceCname = "x",
                                       .itemCityCode = "x",
                                       .itemCityCname = "x",
                                       .itemDistrictCode = "x",
                                       .itemDistrictCname = "x",
                                       .situation = "x",
                                       .flyTime = "2024-06-01"},
                                      answered(done));
         },
         "/policy/updateOrder",
         {{"userid", "1"},
          {"policyNo", "TRX9"},
          {"startDate", "2024-06-01 00:00:00"},
          {"endDate", "2024-06-03 23:59:59"},
          {"premium", "12.00"},
          {"saleType", "2"},
          {"docType", "01"},
          {"docNo", "110101199003071233"},
          {"email", "a@b.cn"},
          {"name", "张伟"},
          {"customType", "1"},
          {"birthDate", "1990-03-07"},
          {"noticePhone", "13800138000"},
          {"policyUserIdsJson", R"(["301"])"},
          {"count", "1"}},
         Headers::None},
        {"OrderChangeForACompanyWithProperty",
         [](auto done) {
             // For a company the change call sends neither birthDate nor noticePhone, although
             // creating an order for a company does send noticePhone. The 14 fields given
             // therefore become 12 keys. Fields left unset here, such as userid and the dates,
             // have no key either, and the call still goes out because it has a policy number.
             O::updateOrderWithUserid({.policyNo = "TRX9",
                                       .birthDate = "1990-03-07",
                                       .customerType = "2",
                                       .noticePhone = "139",
                                       .itemProvinceCode = "31",
                                       .itemProvinceCname = "上海",
                                       .itemCityCode = "3101",
                                       .itemCityCname = "上海市",
                                       .itemDistrictCode = "310101",
                                       .itemDistrictCname = "黄浦区",
                                       .situation = "外滩",
                                       .trivalline = "线路",
                                       .trivalno = "团号",
                                       .random = "R1"},
                                      answered(done));
         },
         "/policy/updateOrder",
         {{"policyNo", "TRX9"},
          {"customType", "2"},
          {"itemProvinceCode", "31"},
          {"itemProvinceCname", "上海"},
          {"itemCityCode", "3101"},
          {"itemCityCname", "上海市"},
          {"itemDistrictCode", "310101"},
          {"itemDistrictCname", "黄浦区"},
          {"situation", "外滩"},
          {"trivalline", "线路"},
          {"trivalno", "团号"},
          {"random", "R1"}},
         Headers::None},
        {"ProductPage",
         [](auto done) { InsuranceCore::queryProductListWithType(1, 2, 3, answered(done)); },
         "/guaranteeProduct/getProductList",
         {{"type", "1"}, {"orderBy", "2"}, {"pageIndex", "3"}},
         Headers::None},
        {"SpecialThemes",
         [](auto done) { InsuranceCore::querySpecialthemeListWithTitle("", answered(done)); },
         "/specialtheme/specialthemeList",
         {{"title", ""}, {"isreleased", "0"}},
         Headers::Both},
        {"FavoriteList",
         [](auto done) { FavoriteCore::queryFavoriteListWithSuccess(answered(done)); },
         "/collection/selectAllCollection.do",
         {{"userId", "1"}, {"type", "2"}},
         Headers::None},
        {"AddFavorite",
         [](auto done) { FavoriteCore::addToFavorite("9", answered(done)); },
         "/collection/addCollection.do",
         {{"userId", "1"}, {"type", "2"}, {"productId", "9"}},
         Headers::None},
        {"DeleteFavorite",
         [](auto done) { FavoriteCore::deleteFavorite("7", answered(done)); },
         "/collection/deleteCollection.do",
         {{"productId", "7"}, {"userId", "1"}},
         Headers::None},
        {"DeleteTwoFavorites",
         [](auto done) {
             // The ids travel as one text joined by commas, so two of them become "7,9". The next
             // row covers a single id, which must come out without a comma.
             FavoriteCore::batchDeleteFavorite({"7", "9"}, answered(done));
         },
         "/userCenter/deleteAllCollections.do",
         {{"ids", "7,9"}},
         Headers::None},
        {"DeleteOneFavorite",
         [](auto done) { FavoriteCore::batchDeleteFavorite({"7"}, answered(done)); },
         "/userCenter/deleteAllCollections.do",
         {{"ids", "7"}},
         Headers::None},
    };
}

// Joins the sandbox helpers, such as signIn, waitFor and lastRequest, with access to the current
// row through GetParam.
class CatalogueCallParameters : public CatalogueSandboxTest, public ::testing::WithParamInterface<CallCase> {};

// Runs one row: sign in, send, wait for the answer, then compare what the sandbox recorded. The
// checks on method, signature and headers are shared by the whole table, so a call that breaks one
// of them fails here without its row mentioning it.
TEST_P(CatalogueCallParameters, ReachTheServerSignedAndExact)
{
    const auto& c = GetParam();
    // Must come before the call is sent. The favorite calls are given no user id, yet their rows
    // expect userId "1", which is the user signed in here.
    signIn("1", "2");
    // Inside this test the flag hides the helper function of the same name. The rows are not
    // affected, since their lambdas were written where the function was visible.
    bool answered = false;
    c.send([&answered] { answered = true; });
    // The request is read back only after the answer has come, so it is certain to have reached
    // the sandbox by then. An error answer ends the wait as well.
    ASSERT_TRUE(waitFor([&] { return answered; }));

    // Asks for the latest request on the path, which is the one sent above. The assertion that
    // follows must stop the test if there is none, because the record is dereferenced from then
    // on.
    auto record = lastRequest(c.path);
    ASSERT_TRUE(record) << c.path;
    EXPECT_EQ(record->method, "POST");
    EXPECT_TRUE(record->signatureValid);
    // Compares whole objects, so this one line covers both the keys that must be there and those
    // that must be held back, such as trainNo for saleType "2".
    EXPECT_EQ(lastParameters(c.path), c.parameters);
    // A missing sign falls back to an empty text, so it shows up as length 0 against 32 and not as
    // an exception. Whether the signature is right is covered by signatureValid above.
    EXPECT_EQ(record->parameters.value("sign", "").size(), 32u);
    EXPECT_EQ(record->headers.count("x-travonix-req"), 1u) << "both cores name the caller";
    // The zero matters as much as the one: a call outside Headers::Both that starts to send this
    // header fails its row.
    EXPECT_EQ(record->headers.count("x-travonix-sec"), c.headers == Headers::Both ? 1u : 0u);
}

// GoogleTest calls calls() while it registers the tests and keeps a copy of each row. The lambda
// names the tests after their rows, so a failure reads as
// ReachTheServerSignedAndExact/FavoriteList and not as a bare index.
INSTANTIATE_TEST_SUITE_P(Calls, CatalogueCallParameters, ::testing::ValuesIn(calls()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
