// The input validators on good and bad texts.
#include "common/NXValidators.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row of the table: a validator, the texts it must accept and those it must refuse. The name
// is only used in failure messages.
struct ValidatorCase {
    const char* name;
    // A std::function and not a plain pointer, so that a row can also hold a lambda. The identity
    // card row uses one to pass a fixed day, which keeps its result the same whenever the test
    // runs.
    std::function<bool(const std::string&)> check;
    // Many of these sit right on a limit, such as passwords of 6 and 16 characters. Length counts
    // characters and not bytes: a password of six Chinese characters is accepted although it takes
    // 18 bytes in UTF-8.
    std::vector<std::string> good;
    // Most differ from a good text in one point, such as one character too many. Each list starts
    // with the empty text, which every validator here refuses.
    std::vector<std::string> bad;
};

TEST(ValidatorsTest, EveryValidatorOnGoodAndBadTexts)
{
    // The identity card row shows the most rules. For 11010519491231002X the weighted sum of the
    // first 17 digits is 167, which leaves 2 when divided by 11, and that calls for X, in either
    // case. A birth day equal to the fixed today passes and the day after fails, as does 29
    // February 2023. Other rows hide gaps in a range: the Hong Kong and Macau pass takes 8 or 10
    // digits but not 9, and a real name may be one Chinese character but not one Latin letter.
    const std::vector<ValidatorCase> cases = {
        {"checkTelephone",
         NXValidators::checkTelephone,
         {"13812345678", "14012345678", "15012345678", "17012345678", "18012345678", "19912345678"},
         {"", "12012345678", "16012345678", "1381234567", "138123456789", "1381234567a", "+8613812345678"}},
        {"checkStaicPhoneNum",
         NXValidators::checkStaicPhoneNum,
         {"010-1234", "0755-12345678", "123456-1234567890"},
         {"", "01-1234", "010-123", "1234567-1234", "010-12345678901", "01012345678"}},
        {"isValidateEmail",
         NXValidators::isValidateEmail,
         {"a@b.cn", "first.last+tag@mail.example.com", "X_1%@host.info"},
         {"", "a@b.c", "a@b.museum", "a.b.cn", "@b.cn", "a@b"}},
        {"checkPassWord",
         NXValidators::checkPassWord,
         {"abcdef", "abcdefghijklmnop", "ab\tcdef", "密码密码密码"},
         {"", "abcde", "abcdefghijklmnopq", "abc def"}},
        {"checkUserNickname",
         NXValidators::checkUserNickname,
         {"a", "小王", "abcdefghijklmno"},
         {"", "abcdefghijklmnop", "a b"}},
        {"checkUerRealName",
         NXValidators::checkUerRealName,
         {"Li", "abcdefghijklmnop", "王", "欧阳娜娜小王子乐"},
         {"", "L", "abcdefghijklmnopq", "欧阳娜娜小王子乐天", "王Li", "Li Lei", "王·小"}},
        {"checkCompanyName",
         NXValidators::checkCompanyName,
         {"旅行社", "Travel_Co", std::string(100, 'a')},
         {"", "旅行社 有限公司", "Travel-Co", "公司1", std::string(101, 'a')}},
        {"checkCompanyCreditCardNum",
         NXValidators::checkCompanyCreditCardNum,
         {"91350100M000100Y43", "Y1ABCDEFGHJKLMNPQR", "A3000000000000000X"},
         {"", "01350100M000100Y43", "94350100M000100Y43", "91350100M000100y43", "91350100M000100Y4"}},
        {"checkGuideCardNum",
         NXValidators::checkGuideCardNum,
         {"D-1234-123456", "L-0000-000000"},
         {"", "d-1234-123456", "D-123-123456", "D-1234-1234567", "X-1234-123456"}},
        // With today on 14 December 2026: a real birth day not after today, and the check digit.
        {"checkidentityCardNum",
         [](const std::string& text) { return NXValidators::checkidentityCardNum(text, "2026-12-14"); },
         {"11010519491231002X", "11010519491231002x", "440301199912311238", "110101199003071233", "110101201205061228",
          "110105202612140011"},
         {"", "110105491231002", "01010519491231002X", "110105194913310021", "110105194912320021", "11010519491231002Y",
          "110105194900310022", "110105199003071231", "110105199003071239 ", "11010520300101001X", "110105202612150017",
          "110105202302290014", "110105202304310015", "110105194900000012"}},
        {"checkPassPortNum",
         NXValidators::checkPassPortNum,
         {"141234567", "151234567", "G12345678", "P1234567", "S1234567", "S12345678", "D1", "D1234567890", "E1234567",
          "E12345678"},
         {"", "131234567", "G1234567", "P12345678", "S123456", "E123456", "D", "X1234567"}},
        {"checkHongKongorMacauPassPortNum",
         NXValidators::checkHongKongorMacauPassPortNum,
         {"H1234567890", "M12345678", "h12345678", "m1234567890"},
         {"", "H123456789", "A12345678", "H1234567"}},
        {"checkTaiWanPassPortNum",
         NXValidators::checkTaiWanPassPortNum,
         {"12345678", "1234567890"},
         {"", "123456789", "1234567", "12345678901"}},
        {"checkOfficerCard",
         NXValidators::checkOfficerCard,
         {"南字第12345678号", "装字第00000000号"},
         {"", "南字第1234567号", "南字第123456789号", "北字第12345678号", "南字第12345678", "京消字12345678号"}},
        {"checkSoldierCardNum",
         NXValidators::checkSoldierCardNum,
         {"南字第1234567号", "空字第12345678号", "京消字1234567号"},
         {"", "南字第123456号", "南字第123456789号", "京消字第1234567号"}},
        {"checkDetailAddress",
         NXValidators::checkDetailAddress,
         {"北京市朝阳区建国路八十八号", std::string(120, 'a')},
         {"", "短地址", std::string(121, 'a')}},
    };
    for (const auto& c : cases) {
        // EXPECT lets the loop go on after a failure, so one run reports every wrong text together
        // with its validator.
        for (const auto& text : c.good)
            EXPECT_TRUE(c.check(text)) << c.name << " should accept \"" << text << "\"";
        for (const auto& text : c.bad)
            EXPECT_FALSE(c.check(text)) << c.name << " should refuse \"" << text << "\"";
    }
}

} // namespace
