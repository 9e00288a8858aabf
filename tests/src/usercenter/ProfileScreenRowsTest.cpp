/*
 * Checks which rows the profile screen builds for a traveller, a tour guide and a company, and
 * what those rows say. The screen tests load a profile, compare titles and arrows section by
 * section through expectShape, then read single values. One of them replaces the server with a
 * stub to make the certificate query fail. The last test calls the row builder and its text
 * conversions directly, without a screen, to cover absent fields and time zones.
 */
#include "DeviceTimeZone.h"
#include "ProfileScreenTest.h"

#include "UILabel.h"
#include "UIScreen.h"
#include "usercenter/PersonalInfoRows.h"

#include <vector>

namespace {

using ProfileRowsTest = ProfileScreenTest;

struct ExpectedRow {
    const char* title;
    bool arrow;
};

// Reduces the screen's rows to titles and arrows. The titles are borrowed through c_str(), not
// copied, so the result is good only while the strings it points into live.
std::vector<std::vector<ExpectedRow>> shape(const PersonalUserInfoViewController& screen)
{
    std::vector<std::vector<ExpectedRow>> found;
    for (const auto& section : screen.rows()) {
        found.emplace_back();
        for (const auto& row : section)
            found.back().push_back({row.title.c_str(), row.arrow});
    }
    return found;
}

void expectShape(const PersonalUserInfoViewController& screen, const std::vector<std::vector<ExpectedRow>>& expected)
{
    const auto found = shape(screen);
    // Sizes are asserted before indexing, since a shorter list would otherwise be read past its
    // end. A failure here returns from this helper, and the calling test goes on.
    ASSERT_EQ(found.size(), expected.size());
    for (size_t s = 0; s < expected.size(); ++s) {
        ASSERT_EQ(found[s].size(), expected[s].size()) << "section " << s;
        for (size_t r = 0; r < expected[s].size(); ++r) {
            // Compares the characters. EXPECT_EQ on two const char* would compare addresses.
            EXPECT_STREQ(found[s][r].title, expected[s][r].title);
            EXPECT_EQ(found[s][r].arrow, expected[s][r].arrow) << expected[s][r].title;
        }
    }
}

TEST_F(ProfileRowsTest, ATravellerSeesSevenRowsAllWithArrows)
{
    openProfile("1", "1");
    expectShape(*profile, {{{"头像", true}, {"昵称", true}, {"性别", true}},
                           {{"出生日期", true}, {"手机号", true}, {"证件号", true}},
                           {{"邮箱", true}}});
    EXPECT_EQ(lastParameters("/user/getUserInfo"), (nlohmann::json{{"userId", "1"}, {"type", "1"}}));
    EXPECT_EQ(rowValue("昵称"), "旅行者小王");
    EXPECT_EQ(rowValue("性别"), "男");
    EXPECT_EQ(rowValue("出生日期"), "1990-05-12");
    EXPECT_EQ(rowValue("手机号"), "13800138001");
    EXPECT_EQ(rowValue("证件号"), "未绑定");
    EXPECT_EQ(rowValue("邮箱"), "未绑定");
    // The cells show the values.
    auto cell = rowCell("手机号");
    ASSERT_TRUE(cell);
    EXPECT_EQ(containerShowing<UITableViewCell>("13800138001"), cell);
}

// The certificate numbers come from a second query, apart from the profile itself. 导游证号 has no
// arrow, while 身份证号 keeps one.
TEST_F(ProfileRowsTest, ATourGuideSeesNineRowsOnceTheCertificateAnswered)
{
    openProfile("2", "2");
    expectShape(*profile, {{{"头像", true}, {"昵称", true}, {"性别", true}},
                           {{"出生日期", true}, {"手机号", true}, {"导游证号", false}, {"身份证号", true}},
                           {{"邮箱", true}, {"推荐码", true}}});
    EXPECT_EQ(rowValue("导游证号"), "D-1234-567890");
    EXPECT_EQ(rowValue("身份证号"), "110101198611030027");
    EXPECT_EQ(rowValue("推荐码"), "TG8866");
    EXPECT_EQ(rowValue("性别"), "女");
}

TEST_F(ProfileRowsTest, ATourGuideWhoseCertificateQueryFailsSeesItUnbound)
{
    signIn("2", "2");
    // The profile answers; the certificate query is refused.
    stub = std::make_unique<StubServer>([](const httplib::Request& request, httplib::Response& response) {
        // Matches the path exactly as it is spelled here. With another spelling the query would
        // get the successful profile answer and the refusal would not be tested.
        const bool query = request.path.find("queryCredentianlsNo") != std::string::npos;
        response.set_content(query ? R"({"resultCode":"9","resultMsg":"查询失败"})"
                                   : R"({"resultCode":"0","msg":{"id":"2","role":"2","nickname":"导游"}})",
                             "application/json");
    });
    // The stub has to be in place before the screen is created and shown, so the screen is built
    // by hand here instead of through openProfile.
    pointAt(stub->port());
    profile = PersonalUserInfoViewController::create();
    navigation = UINavigationController::initWithRootViewController(profile);
    show(navigation);
    ASSERT_TRUE(waitFor([&] { return !profile->rows().empty(); }));
    // The refusal must not hold back the rows: the second section still has its four, with 未绑定 in
    // place of the number.
    EXPECT_EQ(profile->rows()[1].size(), 4u);
    EXPECT_EQ(rowValue("身份证号"), "未绑定");
    EXPECT_EQ(rowValue("推荐码"), "");
}

TEST_F(ProfileRowsTest, ACompanySeesNineRowsInFourSections)
{
    openProfile("3", "3");
    expectShape(*profile, {{{"头像", true}, {"昵称", true}, {"性别", true}},
                           {{"出生日期", true}, {"手机号", true}, {"证件号", false}},
                           {{"邮箱", true}},
                           {{"企业名称", false}, {"所在地", false}}});
    EXPECT_EQ(rowValue("昵称"), "张伟");
    EXPECT_EQ(rowValue("证件号"), "91110000600037341L");
    EXPECT_EQ(rowValue("企业名称"), "环球旅行社有限公司");
    EXPECT_EQ(rowValue("所在地"), "北京市北京市朝阳区建国路88号");
    EXPECT_EQ(rowValue("性别"), "");
}

TEST(PersonalInfoRowsTest, AbsentFieldsShowNothingAndGendersAndBirthdaysRead)
{
    setenv("TZ", "Asia/Shanghai", 1);
    auto model = *TouristModel::modelWithJSON({{"id", "9"}, {"role", "3"}, {"nickname", "(null)"}});
    // No certificate answer is passed. The role "3" gives the company's fourth section, which
    // rows[3] below relies on.
    const auto rows = PersonalInfoRows::rowsFor(model, std::nullopt);
    for (const auto& section : rows)
        for (const auto& row : section)
            EXPECT_EQ(row.value.find("null"), std::string::npos) << row.title;
    // The nickname row: the literal text "(null)" must be treated as absent.
    EXPECT_EQ(rows[0][1].value, "");
    EXPECT_EQ(rows[3][0].value, "");
    // "0" reads as 女, and an empty or absent gender as no text at all.
    EXPECT_EQ(PersonalInfoRows::genderText("0"), "女");
    EXPECT_EQ(PersonalInfoRows::genderText(""), "");
    EXPECT_EQ(PersonalInfoRows::genderText(std::nullopt), "");
    // Birthdays are days in China time, the server's: the same day wherever the device is. China
    // kept summer time in 1990, so 1 May began at 15:00 UTC the day before.
    for (const char* zone : {"Asia/Shanghai", "UTC", "America/New_York"}) {
        DeviceTimeZone device(zone);
        // 631123200000 is 16:00 UTC on 31 December 1989, which is midnight of 1 January in China.
        // Read in the device's own zone, New York would show the day before.
        EXPECT_EQ(PersonalInfoRows::birthdayText("631123200000"), "1990-01-01") << zone;
        // A fixed eight hours would give 641491200000, one hour too late, so the conversion needs
        // China's real zone rules.
        EXPECT_EQ(PersonalInfoRows::birthdayMillis("1990-05-01"), "641487600000") << zone;
    }
    EXPECT_EQ(PersonalInfoRows::birthdayText(""), "");
}

} // namespace
