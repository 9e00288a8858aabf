#pragma once

#include <string>

// Whole-text checks of form input; an empty text is always refused.
namespace NXValidators {

bool checkTelephone(const std::string& text);
bool checkStaicPhoneNum(const std::string& text);
bool isValidateEmail(const std::string& text);
bool checkPassWord(const std::string& text);
bool checkUserNickname(const std::string& text);
bool checkUerRealName(const std::string& text);
bool checkCompanyName(const std::string& text);
bool checkCompanyCreditCardNum(const std::string& text);
bool checkGuideCardNum(const std::string& text);
// A resident identity card number: eighteen characters whose birth date is a real day not after today
// ("yyyy-MM-dd"; the application's clock when not given) and whose last character is the national
// check digit (a lowercase x taken as X).
bool checkidentityCardNum(const std::string& text);
bool checkidentityCardNum(const std::string& text, const std::string& today);
bool checkPassPortNum(const std::string& text);
bool checkHongKongorMacauPassPortNum(const std::string& text);
bool checkTaiWanPassPortNum(const std::string& text);
bool checkOfficerCard(const std::string& text);
bool checkSoldierCardNum(const std::string& text);
bool checkDetailAddress(const std::string& text);

} // namespace NXValidators
