/*
 * Turns a user record into the titled text rows of the profile table, choosing titles, fallbacks
 * and extra rows by role. Blank fields become an empty text, or kUnboundText where something can
 * be bound. Birthdays are converted both ways, so that a date picked on screen can go back into
 * the record as milliseconds.
 */
#include "usercenter/PersonalInfoRows.h"

#include "common/ModelMapping.h"
#include "common/NXDates.h"
#include "common/NXText.h"

#include <cmath>

namespace {

std::string shownOrEmpty(const std::optional<std::string>& text)
{
    return NXText::isBlankString(text) ? "" : *text;
}

std::string shownOrUnbound(const std::optional<std::string>& text)
{
    return NXText::isBlankString(text) ? PersonalInfoRows::kUnboundText : *text;
}

} // namespace

namespace PersonalInfoRows {

std::string birthdayText(const std::optional<std::string>& birthday)
{
    if (NXText::isBlankString(birthday))
        return "";
    const auto millis = ModelMapping::realOf(*birthday);
    if (!millis)
        return "";
    // Flooring keeps times before 1970 in the right second: -500 ms gives -1, where truncation
    // would give 0.
    return NXDates::serverDateToString(std::floor(*millis / 1000.0), "yyyy-MM-dd");
}

std::optional<std::string> birthdayMillis(const std::string& date)
{
    const auto seconds = NXDates::serverStringToDate(date, "yyyy-MM-dd");
    if (!seconds)
        return std::nullopt;
    // The inverse of birthdayText: 86400 seconds become "86400000". The cast comes first, so the
    // product is whole milliseconds.
    return std::to_string(static_cast<long long>(*seconds) * 1000);
}

std::string genderText(const std::optional<std::string>& gender)
{
    if (NXText::isBlankString(gender))
        return "";
    // Text that yields no integer counts as 0 and so shows "女".
    return ModelMapping::integerOf(*gender).value_or(0) == 1 ? "男" : "女";
}

std::vector<std::vector<PersonalInfoRow>> rowsFor(const TouristModel& model,
                                                  const std::optional<CertificateModel>& certificate,
                                                  const std::optional<std::string>& savedNickname)
{
    const std::optional<UserRole> role = model.userRole();
    const bool guide = role == UserRole::TourGuide;
    const bool traveller = role == UserRole::PersonalTraveller;
    // Positions matter: PersonalUserInfoViewController picks the action of a tap by section and
    // row. Additions go at the end of a section, or in a new last section, so the shared rows keep
    // their indexes.
    std::vector<std::vector<PersonalInfoRow>> sections(3);
    sections[0] = {{"头像", shownOrEmpty(model.headimage)},
                   {"昵称", savedNickname                           ? *savedNickname
                            : role == UserRole::Company             ? shownOrEmpty(model.corporatename)
                            : NXText::isBlankString(model.nickname) ? " "
                                                                    : *model.nickname},
                   {"性别", genderText(model.gender)}};
    sections[1] = {{"出生日期", birthdayText(model.birthday)},
                   {"手机号", shownOrUnbound(model.telephone)},
                   {guide ? "导游证号" : "证件号",
                    role == UserRole::Company ? shownOrEmpty(model.creditcode) : shownOrUnbound(model.credentialsNo),
                    traveller}};
    sections[2] = {{"邮箱", shownOrUnbound(model.email)}};
    if (role == UserRole::TourGuide) {
        // This becomes row 3 of section 1, the index the tap handler expects for a guide's
        // identity card.
        sections[1].push_back({"身份证号", certificate ? shownOrUnbound(certificate->credentialsno) : kUnboundText});
        sections[2].push_back({"推荐码", shownOrEmpty(model.random)});
    }
    if (role == UserRole::Company)
        sections.push_back(
            {{"企业名称", shownOrEmpty(model.nickname), false}, {"所在地", shownOrEmpty(model.detailAddress), false}});
    return sections;
}

} // namespace PersonalInfoRows
