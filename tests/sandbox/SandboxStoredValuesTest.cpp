// What a save keeps, over real HTTP with a client that signs as the application does: every date a
// real calendar day in range, and names and addresses plain and bounded, on every save of the profile,
// frequent travellers, insured persons and mailing addresses.
#include "SignedSandboxTest.h"

#include "AccountStore.h"
#include "PeopleStore.h"
#include "SandboxText.h"
#include "TravellerLookup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Posts saves as a signed-in owner and then looks at what the server holds, so a refusal counts
// only if the old value is still there. The builders below make one request per kind of record
// with a single field varied, and the readers fetch that field back from the sandbox's state or,
// for addresses, over HTTP. The tests rely on each starting from the same first records: the first
// one leaves traveller 102 with a name of thirty letters L, while the second expects LIMEI again.
// Inside a test the saves add up, so the order of cases matters.
class SandboxStoredValuesTest : public SignedSandboxTest {
protected:
    // A field of the owner's account, traveller, insured person or address as the server holds it.
    std::string account(const char* key)
    {
        // Reads the store directly, so the check does not depend on how an answer presents the
        // field. User 1 must exist, because the pointer is dereferenced without a test.
        return sandbox->withState(
            [&](SandboxState& state) { return sandboxText(*state.store<AccountStore>().userWithId("1"), key); });
    }
    std::string traveller(const char* key)
    {
        return sandbox->withState(
            [&](SandboxState& state) { return sandboxText(*sandboxTravellerOf(state, "1", "102"), key); });
    }
    std::string insured(const char* key)
    {
        return sandbox->withState(
            [&](SandboxState& state) { return sandboxText(*state.store<PeopleStore>().person("1", "303"), key); });
    }
    // Goes through the address list request, so it needs a signed-in caller, and it looks at the
    // first address listed. Keys are those of the answer, which differ from those of the save:
    // recipientsName is sent, recipientsname is read. An empty or missing list gives "no address",
    // which fails a comparison with a readable text instead of indexing nothing.
    std::string address(const Caller& owner, const char* key)
    {
        const json list = envelope(postAs(owner, path("getCommonInfoAddress"), {{"userId", "1"}}))["msg"];
        return list.is_array() && !list.empty() ? sandboxText(list[0], key) : std::string("no address");
    }

    // The save of each kind of record, with one field set to `value`.
    static httplib::Params birthday(const std::string& value) { return {{"userId", "1"}, {"birthday", value}}; }
    static httplib::Params nickname(const std::string& value)
    {
        return {{"userId", "1"}, {"paramType", "1"}, {"content", value}};
    }
    static httplib::Params certificate(const std::string& name)
    {
        return {{"userId", "1"}, {"name", name}, {"credentialsNo", "E12345678"}, {"credentialsType", "03"}};
    }
    // The key must be one of the defaults, "name" or "birthday"; with another key the value is
    // dropped and the plain defaults are sent.
    static httplib::Params travellerWith(const char* key, const std::string& value)
    {
        httplib::Params params = {
            {"Id", "102"}, {"usertype", "1"}, {"cardtype", "2"}, {"cardno", "E12345678"}, {"cardname", "护照"}};
        // Params is a multimap, so emplacing a key twice would send the field twice. Choosing
        // between value and fallback before the one emplace keeps each field single: for
        // "birthday" and "abc" the request carries name LIMEI and birthday abc.
        const std::pair<const char*, const char*> defaults[] = {{"name", "LIMEI"}, {"birthday", "1988-08-08"}};
        for (const auto& [field, fallback] : defaults)
            params.emplace(field, key == std::string(field) ? value : std::string(fallback));
        return params;
    }
    // Works as travellerWith does, for insured person 303, with name, birthDate and passportcode
    // as the keys that can be varied. The defaults are the values the tests expect 303 to hold
    // already, so only the varied field would change it.
    static httplib::Params insuredWith(const char* key, const std::string& value)
    {
        httplib::Params params = {{"userid", "1"}, {"policyUserId", "303"}, {"docType", "03"}, {"docNo", "E87654321"}};
        const std::pair<const char*, const char*> defaults[] = {
            {"name", "王芳"}, {"birthDate", "1962-08-15"}, {"passportcode", "WANG FANG"}};
        for (const auto& [field, fallback] : defaults)
            params.emplace(field, key == std::string(field) ? value : std::string(fallback));
        return params;
    }
    // Only recipientsName and address can be varied here; the other fields are fixed, so a refusal
    // points at the one under test.
    static httplib::Params addressWith(const char* key, const std::string& value)
    {
        httplib::Params params = {
            {"userId", "1"},    {"id", "201"},         {"province", "广东省"},      {"city", "深圳市"},
            {"area", "南山区"}, {"zipcode", "518000"}, {"telephone", "13800138001"}};
        const std::pair<const char*, const char*> defaults[] = {{"recipientsName", "王小明"},
                                                                {"address", "科技园路1号"}};
        for (const auto& [field, fallback] : defaults)
            params.emplace(field, key == std::string(field) ? value : std::string(fallback));
        return params;
    }
};

// Repeats a whole text, where std::string's own count repeats a single byte. A Chinese character
// such as 路 takes three bytes in UTF-8, so 120 repeats are 360 bytes; the lengths in the cases are
// counts of characters.
std::string repeatedText(const std::string& text, size_t times)
{
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

TEST_F(SandboxStoredValuesTest, OnlyRealDatesAndPlainBoundedTextsAreKept)
{
    const Caller owner = signedInAs("1");
    // U+202E makes the text after it display right to left, and the bell is a control character.
    // The zero-width space and the byte-order mark take no room on screen, so a name holding one
    // looks the same as a name without it.
    const std::string rtl = "\u202E", bell = "\a", zeroWidth = "\u200B", byteOrderMark = "\uFEFF";
    // The reader is stored as a function because it has to run after its own post; a value read
    // while the table is built would show the state before any save.
    struct Case {
        const char* name;
        std::string path;
        httplib::Params params;
        bool kept;
        std::function<std::string()> held; // the field the save sets, as the server then holds it
        std::string value;                 // what it must hold
    };
    // The inner lambda copies the key, since the outer call's parameter is gone by the time the
    // case is run. The address reader below copies the caller as well.
    const auto profile = [&](const char* key) { return [this, key] { return account(key); }; };
    const auto onTraveller = [&](const char* key) { return [this, key] { return traveller(key); }; };
    const auto onInsured = [&](const char* key) { return [this, key] { return insured(key); }; };
    const auto onAddress = [&](const char* key) { return [this, owner, key] { return address(owner, key); }; };
    const std::string longAddress = repeatedText("路", 7000);
    // Rows for one field run from refused to kept, because a kept value becomes what the server
    // holds from then on. The birthday stays 1990-05-12 through four refusals and then turns into
    // 2000-02-29, so a refused birthday added after the leap day would have to expect that date.
    // The year 2000 is a leap year, being divisible by 400, which makes the 29th of February real
    // and the 31st not. The certificate row varies the name but reads the number: an empty number
    // shows that the whole save was turned down, not just the name.
    const std::vector<Case> cases = {
        {"a birthday of year 0", path("updateBirthday"), birthday("0000-01-01"), false, profile("birthday"),
         "1990-05-12"},
        {"a birthday of year -1", path("updateBirthday"), birthday("-001-01-01"), false, profile("birthday"),
         "1990-05-12"},
        {"the 31st of February", path("updateBirthday"), birthday("2000-02-31"), false, profile("birthday"),
         "1990-05-12"},
        {"a birthday before 1900", path("updateBirthday"), birthday("1899-12-31"), false, profile("birthday"),
         "1990-05-12"},
        {"a leap day", path("updateBirthday"), birthday("2000-02-29"), true, profile("birthday"), "2000-02-29"},
        {"a nickname with a zero-width space", path("uploadDetail"), nickname("旅行" + zeroWidth + "者"), false,
         profile("nickname"), "旅行者小王"},
        {"a certificate name turning the text around", path("updateCredentianlsNo"), certificate("王" + rtl + "明"),
         false, profile("credentialsNo"), ""},
        {"a traveller born 'abc'", path("editCommonInfoTourist"), travellerWith("birthday", "abc"), false,
         onTraveller("birthday"), "1988-08-08"},
        {"a traveller born in 3000", path("editCommonInfoTourist"), travellerWith("birthday", "3000-01-01"), false,
         onTraveller("birthday"), "1988-08-08"},
        {"a traveller's name turning the text around", path("editCommonInfoTourist"),
         travellerWith("name", "LI" + rtl + "MEI"), false, onTraveller("name"), "LIMEI"},
        {"a traveller's name with a bell", path("editCommonInfoTourist"), travellerWith("name", "LI" + bell + "MEI"),
         false, onTraveller("name"), "LIMEI"},
        {"a traveller's name of thirty characters", path("editCommonInfoTourist"),
         travellerWith("name", std::string(30, 'L')), true, onTraveller("name"), std::string(30, 'L')},
        {"an insured name with a zero-width space", path("updatePolicyUser"),
         insuredWith("name", "王" + zeroWidth + "芳"), false, onInsured("name"), "王芳"},
        {"an insured name with a byte-order mark", path("updatePolicyUser"),
         insuredWith("name", byteOrderMark + "王芳"), false, onInsured("name"), "王芳"},
        {"an insured name of thirty-one characters", path("updatePolicyUser"),
         insuredWith("name", repeatedText("王", 31)), false, onInsured("name"), "王芳"},
        {"an insured Latin name turning the text around", path("updatePolicyUser"),
         insuredWith("passportcode", "WANG" + rtl + "FANG"), false, onInsured("passportcode"), "WANG FANG"},
        {"an insured person born on the 31st of February", path("updatePolicyUser"),
         insuredWith("birthDate", "2000-02-31"), false, onInsured("birthDate"), "1962-08-15"},
        {"an address of 7,000 characters", path("EditorAddCommonInfoAddress"), addressWith("address", longAddress),
         false, onAddress("address"), "科技园路1号"},
        {"a recipient with a zero-width space", path("EditorAddCommonInfoAddress"),
         addressWith("recipientsName", "王" + zeroWidth + "明"), false, onAddress("recipientsname"), "王小明"},
        {"an address of 120 characters", path("EditorAddCommonInfoAddress"),
         addressWith("address", repeatedText("路", 120)), true, onAddress("address"), repeatedText("路", 120)},
    };
    // The post must come before the read. Both checks are EXPECT, so one failing row does not hide
    // the rows after it.
    for (const auto& c : cases) {
        EXPECT_EQ(succeeded(postAs(owner, c.path, c.params)), c.kept) << c.name;
        EXPECT_EQ(c.held(), c.value) << c.name;
    }
}

} // namespace

namespace {

// Every text the server keeps is checked once where the request comes in, by its kind's one rule
// (the profile's where the field is the same): blank texts of any width of space, hidden characters,
// texts past their length and picture addresses that are not on the web are refused, with the kind's
// own text.
TEST_F(SandboxStoredValuesTest, EveryStoredTextIsCheckedWhereItComesIn)
{
    const Caller owner = signedInAs("1");
    // U+3000 is the full-width space of Chinese text, which a test for the ASCII space alone would
    // miss. The tag character lies beyond U+FFFF, hence the eight-digit escape, and takes four
    // bytes in UTF-8.
    const std::string wideSpaces = "\u3000\u3000", tag = "\U000E0041", rtl = "\u202E";
    // Puts a code for the phone into the store and returns it, so a registration carries a code
    // that matches and the answer is about the nickname or picture. The codes are issued while the
    // table is built, before the first post, and each registration row has a phone number of its
    // own.
    const auto issuedCode = [&](const std::string& phone) {
        return sandbox->withState([&](SandboxState& state) {
            state.store<AccountStore>().issueCode(phone);
            return state.store<AccountStore>().codeSentTo(phone);
        });
    };
    const auto registration = [&](const std::string& phone, const std::string& nickname) {
        return httplib::Params{{"phone", phone},
                               {"type", "1"},
                               {"password", md5Hex("abc12345")},
                               {"nickname", nickname},
                               {"code", issuedCode(phone)}};
    };
    // The openid is built from the phone, so the two picture rows stand for different accounts:
    // oEDGE13900000503 and oEDGE13900000504.
    const auto wechat = [&](const std::string& phone, const std::string& picture) {
        return httplib::Params{{"phone", phone},
                               {"type", "1"},
                               {"idtype", "0"},
                               {"openid", "oEDGE" + phone},
                               {"nickname", "微信旅客"},
                               {"headImageUrl", picture},
                               {"code", issuedCode(phone)}};
    };
    // The key must not be one of the six fields already present, since the multimap would then
    // hold both values.
    const auto order = [](const char* key, const std::string& value) {
        httplib::Params params = {{"userId", "1"},
                                  {"productPlanId", "11"},
                                  {"startDate", "2030-05-01 00:00:00"},
                                  {"endDate", "2030-05-03 23:59:59"},
                                  {"premium", "9.00"},
                                  {"policyUserIdJson", "[301]"}};
        params.emplace(key, value);
        return params;
    };
    const auto ticket = [](const char* key, const std::string& value) {
        httplib::Params params = {{"userId", "1"}, {"flightuserId", "101"}};
        params.emplace(key, value);
        return params;
    };
    // Holds the exact text of the refusal, not just whether there was one, so a row fails if some
    // other check turned the request down first.
    struct Case {
        const char* name;
        std::string path;
        httplib::Params params;
        std::string refusal; // "" when kept
    };
    const std::vector<Case> cases = {
        {"a traveller named with wide spaces", path("editCommonInfoTourist"), travellerWith("name", wideSpaces),
         "姓名格式不正确"},
        {"a traveller's name with a tag character", path("editCommonInfoTourist"),
         travellerWith("name", "LI" + tag + "MEI"), "姓名格式不正确"},
        {"an order's holder of wide spaces", path("createLocalOrder"), order("name", wideSpaces), "姓名格式不正确"},
        {"an order's holder with a tag character", path("createLocalOrder"), order("name", "王" + tag),
         "姓名格式不正确"},
        {"an order's notice number", path("createLocalOrder"), order("noticePhone", "call me"), "手机号格式不正确"},
        {"an order's e-mail", path("createLocalOrder"), order("email", "nobody"), "邮箱格式不正确"},
        {"a ticket's contact number", "/flightMessage/addorder", ticket("linkPhone", "1380013800x"),
         "手机号格式不正确"},
        {"a ticket's address of 300 characters", "/flightMessage/addorder",
         ticket("mailingaddress", repeatedText("路", 300)), "地址格式不正确"},
        {"a ticket's invoice turning the text around", "/flightMessage/addorder", ticket("invoice", "发" + rtl + "票"),
         "填写内容格式不正确"},
        {"an insured person's number",
         path("addPolicyUserTegether"),
         {{"userid", "1"},
          {"name", "孙七"},
          {"docType", "03"},
          {"docNo", "E10000077"},
          {"birthDate", "1980-01-01"},
          {"phoneNo", "电话" + rtl}},
         "手机号格式不正确"},
        {"a nickname of 505 characters", path("registerAccount"), registration("13900000501", repeatedText("名", 505)),
         "昵称格式不正确"},
        {"a nickname of 15 characters", path("registerAccount"), registration("13900000502", repeatedText("名", 15)),
         ""},
        {"a picture from the file system", path("wechatRegister"), wechat("13900000503", "file:///etc/passwd"),
         "图片地址不正确"},
        {"a picture on the web", path("wechatRegister"), wechat("13900000504", "https://wx.qlogo.cn/head/1.png"), ""},
    };
    // An empty refusal stands for a save that has to succeed, as in the rows with 15 characters
    // and with the https picture.
    for (const auto& c : cases)
        expectAnswer(postAs(owner, c.path, c.params), c.refusal, c.name);
    // Both traveller rows were refused, so the name from before them must still be there.
    EXPECT_EQ(traveller("name"), "LIMEI");
    // An answer alone would not show a half-made account, so the store is asked too: the refused
    // registrations must have left no user under their phones.
    sandbox->withState([](SandboxState& state) {
        auto& accounts = state.store<AccountStore>();
        EXPECT_FALSE(accounts.userWithPhone("13900000501", ""));
        EXPECT_FALSE(accounts.userWithPhone("13900000503", ""));
        const json* pictured = accounts.userWithPhone("13900000504", "");
        // An ASSERT returns from the lambda, which therefore has to return nothing, and it stops
        // before the null pointer would be dereferenced on the next line.
        ASSERT_TRUE(pictured);
        EXPECT_EQ(sandboxText(*pictured, "headimage"), "https://wx.qlogo.cn/head/1.png");
    });
}

} // namespace

namespace {

// An order's policy holder passes the checks an insured person passes: a name, a real birth date the
// identity card holds, a certificate type kept and a number of its format with its check character. A
// company's name is checked as a company's. A holder refused is neither ordered with nor remembered.
TEST_F(SandboxStoredValuesTest, AnOrdersHolderIsCheckedAsAPersonOrACompany)
{
    const Caller owner = signedInAs("1");
    // The period comes from the sandbox's own clock, not from fixed days, because some of these
    // orders have to be accepted whenever the test is run.
    const std::string start = sandbox->withState([](SandboxState& state) { return state.clock().date(3); });
    const std::string end = sandbox->withState([](SandboxState& state) { return state.clock().date(5); });
    // Starts from a person whose fields agree and applies the changes of one case. The identity
    // number 110101199003071233 holds the birth date 19900307 in its seventh to fourteenth digits.
    // Its first seventeen digits, weighted, add up to 174, which leaves 9 when divided by 11, and
    // 9 stands for the check character 3; the same number ending in 4 is therefore wrong.
    const auto holder = [&](std::vector<std::pair<const char*, std::string>> changed) {
        httplib::Params params = {{"userId", "1"},  {"productPlanId", "11"}, {"startDate", start},
                                  {"endDate", end}, {"premium", "9.00"},     {"policyUserIdJson", "[301]"}};
        std::vector<std::pair<const char*, std::string>> fields = {
            {"customType", "1"},         {"name", "张伟"},          {"docType", "01"}, {"docNo", "110101199003071233"},
            {"birthDate", "1990-03-07"}, {"phoneNo", "13800138000"}};
        // A change replaces the value of a listed field; a key that is not in the list is ignored.
        for (auto& [key, value] : fields)
            for (const auto& [changedKey, changedValue] : changed)
                if (std::string(key) == changedKey)
                    value = changedValue;
        // An empty value leaves the field out of the request altogether, so the case without a
        // birth date sends no birthDate at all.
        for (const auto& [key, value] : fields)
            if (!value.empty())
                params.emplace(key, value);
        return params;
    };
    // Dumps the whole first record, so a change to any of its fields shows in the comparison, and
    // an empty list reads as "none".
    const auto rememberedHolder = [&] {
        const json list = envelope(postAs(owner, "/policy/getPolicyone", {{"userid", "1"}}))["msg"];
        return list.is_array() && !list.empty() ? list[0].dump() : std::string("none");
    };
    // Taken before the first order. It stays the right thing to compare with only while the cases
    // are refused, which is why the two accepted holders stand at the end of the table.
    const std::string remembered = rememberedHolder();
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::string>> changed;
        const char* refusal; // "" when ordered with
    };
    // The rows about birth dates switch to document type 03 with a passport number, so the date is
    // judged by itself and not against the digits of an identity number. That comparison has its
    // own row and its own refusal: 1990-03-08 against a number holding 19900307.
    const std::vector<Case> cases = {
        {"a name of sixty characters", {{"name", repeatedText("张", 60)}}, "姓名格式不正确"},
        {"the 30th of February",
         {{"docType", "03"}, {"docNo", "E12345678"}, {"birthDate", "2026-02-30"}},
         "出生日期有误"},
        {"a birth date that is no date",
         {{"docType", "03"}, {"docNo", "E12345678"}, {"birthDate", "not a date"}},
         "出生日期有误"},
        {"no birth date", {{"docType", "03"}, {"docNo", "E12345678"}, {"birthDate", ""}}, "出生日期有误"},
        {"a certificate type not kept", {{"docType", "zz"}, {"docNo", "abc"}}, "证件类型有误"},
        {"a passport number 'abc'", {{"docType", "03"}, {"docNo", "abc"}}, "证件号码格式不正确"},
        {"an identity card's wrong check character", {{"docNo", "110101199003071234"}}, "证件号码格式不正确"},
        {"a birth date the identity card does not hold", {{"birthDate", "1990-03-08"}}, "出生日期与证件号码不符"},
        {"a company of 101 characters",
         {{"customType", "2"}, {"name", repeatedText("公", 101)}, {"birthDate", ""}, {"phoneNo", ""}},
         "姓名格式不正确"},
        {"a person as the holder", {}, ""},
        {"a company as the holder",
         {{"customType", "2"},
          {"name", "联系旅行社有限公司"},
          {"docType", "13"},
          {"docNo", "91110000600037341X"},
          {"birthDate", ""},
          {"phoneNo", ""}},
         ""},
    };
    for (const auto& c : cases) {
        const auto answer = postAs(owner, path("createLocalOrder"), holder(c.changed));
        expectAnswer(answer, c.refusal, c.what);
        // Compares the remembered holder after refusals only, since an accepted order may change
        // it.
        if (*c.refusal != '\0') {
            EXPECT_EQ(rememberedHolder(), remembered) << c.what;
        }
    }
    // A change of an unpaid order's holder is checked as well: the order keeps its own.
    const auto made = postAs(owner, path("createLocalOrder"), holder({}));
    // Stops here if no order was made, because the change below needs its number.
    ASSERT_TRUE(succeeded(made)) << answerOf(made);
    const std::string number = sandboxText(envelope(made)["msg"], "policyNo");
    // Sends the birth date alone with the order's number, so the check has to work on a partial
    // change too. 2026 is not a leap year, and its February ends on the 28th.
    const auto changed = postSigned("/policy/updateOrder",
                                    {{"userid", "1"}, {"policyNo", number}, {"birthDate", "2026-02-30"}}, true, owner);
    EXPECT_EQ(answerOf(changed), "出生日期有误");
    const json detail = envelope(postSigned("/policy/policyDetial", {{"policyNo", number}}, true, owner))["msg"];
    EXPECT_EQ(detail["customer"]["birthDate"], "1990-03-07");
}

// A name shown as nothing is refused by the characters' properties, not by a list: variation
// selectors, the combining grapheme joiner, Mongolian selectors, Khmer invisible vowels and
// noncharacters, alone or inside a name, in every kind of name the server keeps.
TEST_F(SandboxStoredValuesTest, NamesOfCharactersThatShowNothingAreRefused)
{
    const Caller owner = signedInAs("1");
    // U+3164, the Hangul filler, is classed as a letter by Unicode though it shows as blank, so a
    // rule that merely asks for a letter would let it through.
    const std::string invisible[] = {"\uFE00", "\uFE0F", "\u034F", "\u180B",     "\u180D", "\u17B4",
                                     "\u17B5", "\uFFFE", "\uFFFF", "\U000E0100", "\u3164"};
    struct Kind {
        const char* what;
        std::string path;
        std::function<httplib::Params(const std::string&)> params;
        const char* refusal;
    };
    const std::vector<Kind> kinds = {
        {"a nickname", path("uploadDetail"), nickname, "昵称格式不正确"},
        {"a traveller's name", path("editCommonInfoTourist"),
         [](const std::string& name) { return travellerWith("name", name); }, "姓名格式不正确"},
        {"an insured person's name", path("updatePolicyUser"),
         [](const std::string& name) { return insuredWith("name", name); }, "姓名格式不正确"},
        {"a recipient's name", path("EditorAddCommonInfoAddress"),
         [](const std::string& name) { return addressWith("recipientsName", name); }, "姓名格式不正确"},
    };
    // Each character is tried alone, three times over, and between two visible ones, so neither
    // length nor visible neighbours can excuse it. Eleven characters in three names for four kinds
    // make 132 posts.
    for (const auto& kind : kinds)
        for (const auto& character : invisible)
            for (const std::string& name : {character, character + character + character, "王" + character + "芳"}) {
                SCOPED_TRACE(std::string(kind.what) + " " + json(name).dump(-1, ' ', true));
                EXPECT_EQ(answerOf(postAs(owner, kind.path, kind.params(name))), kind.refusal);
            }
    // These reads have to come before the accepted names below, which replace the traveller's
    // name.
    EXPECT_EQ(account("nickname"), "旅行者小王");
    EXPECT_EQ(traveller("name"), "LIMEI");
    EXPECT_EQ(insured("name"), "王芳");
    EXPECT_EQ(address(owner, "recipientsname"), "王小明");
    // Names that show are kept, spaces and all.
    for (const std::string& name : {std::string("LI MEI"), std::string("阿依古丽·买买提")})
        EXPECT_TRUE(succeeded(postAs(owner, path("editCommonInfoTourist"), travellerWith("name", name)))) << name;
}

} // namespace

namespace {

// An insured person and an order's holder are kept in one form however the name was spaced or the
// number's check character cased, and one person is one record: added again, given another's number,
// or named twice in one order, they are refused.
TEST_F(SandboxStoredValuesTest, AnInsuredPersonOrAHolderSpacedOrCasedOtherwiseIsTheSamePerson)
{
    const Caller owner = signedInAs("1");
    // The number and the birth date agree: 110105 19850101 016X holds the 1st of January 1985. The
    // weighted sum of its first seventeen digits is 145, which leaves 2 when divided by 11, and 2
    // is written as X. That makes it a number whose last character can differ in case.
    const auto person = [](const std::string& name, const std::string& number) {
        return httplib::Params{
            {"userid", "1"}, {"name", name}, {"docType", "01"}, {"docNo", number}, {"birthDate", "1985-01-01"}};
    };
    const auto keptPerson = [&](const std::string& id) {
        return sandbox->withState([&](SandboxState& state) {
            const json* kept = state.store<PeopleStore>().person("1", id);
            return kept ? sandboxText(*kept, "name") + " " + sandboxText(*kept, "docNo") : std::string("none");
        });
    };
    // Spaces at both ends and between the characters, with a small x, have to come out as 赵六 and a
    // capital X. The id in the answer is needed by the rest of the test, hence the ASSERT.
    const auto added = postAs(owner, path("addPolicyUserTegether"), person(" 赵 六 ", "11010519850101016x"));
    ASSERT_TRUE(succeeded(added)) << answerOf(added);
    const std::string id = sandboxText(envelope(added)["msg"], "id");
    EXPECT_EQ(keptPerson(id), "赵六 11010519850101016X");

    // The builder has already set a document type and number, so both are erased before the new
    // ones go in; otherwise the multimap would send two of each.
    httplib::Params renumbered = insuredWith("name", "王芳");
    renumbered.erase("docType");
    renumbered.erase("docNo");
    renumbered.emplace("docType", "01");
    renumbered.emplace("docNo", "11010519850101016X");
    struct Case {
        const char* what;
        std::string path;
        httplib::Params params;
        const char* refusal;
    };
    const Case cases[] = {
        {"the same person added again", path("addPolicyUserTegether"), person("赵六", "11010519850101016X"),
         "该证件号码的被保险人已存在"},
        {"added again with a small x", path("addPolicyUserTegether"), person("赵六", "11010519850101016x"),
         "该证件号码的被保险人已存在"},
        {"another person given their number", path("updatePolicyUser"), renumbered, "该证件号码的被保险人已存在"},
    };
    for (const auto& c : cases)
        expectAnswer(postAs(owner, c.path, c.params), c.refusal, c.what);
    // The refused change must leave person 303 with the old number.
    EXPECT_EQ(keptPerson("303"), "王芳 E87654321");

    // Two records of one person, as a store kept before this rule may hold them, in one order.
    const std::string twin = sandbox->withState([&](SandboxState& state) {
        // The twin is written straight into the store, because the request for adding a person
        // refuses a number already held. The copied id is removed first, and the id used
        // afterwards is the one read from the stored twin.
        json copy = *state.store<PeopleStore>().person("1", id);
        copy.erase("id");
        return sandboxText(state.store<PeopleStore>().addPerson("1", copy), "id");
    });
    const std::string start = sandbox->withState([](SandboxState& state) { return state.clock().date(3); });
    const std::string end = sandbox->withState([](SandboxState& state) { return state.clock().date(5); });
    // The premium is 18.00, twice the 9.00 sent for one insured person. The holder's name has two
    // spaces inside and its number a small x, ready for the check of the kept form further down.
    httplib::Params order = {{"userId", "1"},
                             {"productPlanId", "11"},
                             {"startDate", start},
                             {"endDate", end},
                             {"premium", "18.00"},
                             {"policyUserIdJson", json{id, twin}.dump()},
                             {"customType", "1"},
                             {"name", "赵  六"},
                             {"docType", "01"},
                             {"docNo", "11010519850101016x"},
                             {"birthDate", "1985-01-01"}};
    EXPECT_EQ(answerOf(postAs(owner, path("createLocalOrder"), order)), "同一被保险人不能重复投保");

    // The holder is kept in the one form too.
    order.erase("policyUserIdJson");
    // The list of insured persons and the premium have to change together: one person is left, so
    // the premium goes back to 9.00.
    order.erase("premium");
    // With braces, even a single id becomes a JSON array holding one string, which is the list
    // form the field takes.
    order.emplace("policyUserIdJson", json{id}.dump());
    order.emplace("premium", "9.00");
    const auto made = postAs(owner, path("createLocalOrder"), order);
    ASSERT_TRUE(succeeded(made)) << answerOf(made);
    const json holders = envelope(postAs(owner, "/policy/getPolicyone", {{"userid", "1"}}))["msg"];
    // Indexing a constant JSON array past its end is undefined, so the list must be known to hold
    // something before its first entry is read.
    ASSERT_TRUE(holders.is_array() && !holders.empty());
    EXPECT_EQ(holders[0]["policyholder"], "赵六");
    EXPECT_EQ(holders[0]["credentialsno"], "11010519850101016X");
}

} // namespace
