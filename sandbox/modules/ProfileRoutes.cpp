// The profile module: the signed-in user's own profile (reload, single fields, birthday, telephone
// and e-mail binding with verification codes, the certificate); the header's figures are the User
// centre module's.
// The accounts are the AccountStore's; this module adds the profile fields the sample accounts lack
// (data/profile/profiles.json) and keeps the tour guides' identity cards.
#include "AccountStore.h"
#include "ProfileStore.h"
#include "RecordStore.h"
#include "SandboxServer.h"
#include "SandboxState.h"
#include "SandboxText.h"
#include "SandboxValidation.h"

#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace {

using nlohmann::json;

AccountStore& profileAccounts(SandboxState& state)
{
    return state.store<AccountStore>();
}

ProfileStore& profiles(SandboxState& state)
{
    return state.store<ProfileStore>();
}

void seedProfiles(SandboxState& state)
{
    const json data = state.data("profile/profiles");
    profiles(state).seed(data);
    for (const auto& extra : data.value("profiles", json::array()))
        if (json* user = profileAccounts(state).userWithId(sandboxText(extra, "id")))
            for (const auto& [key, value] : extra.items())
                if (!user->contains(key))
                    (*user)[key] = value;
}

// Days from 1970-01-01 of a civil date.
long long profileDaysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// A "yyyy-MM-dd" text as the milliseconds of that day's midnight in China (UTC+8); nothing else.
std::optional<long long> profileBirthdayMillis(const std::string& text)
{
    int year = 0, month = 0, day = 0;
    if (!SandboxValidation::isBirthDate(text, "9999-12-31") ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d", &year, &month, &day) != 3)
        return std::nullopt;
    const long long days = profileDaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return (days * 86400 - 8 * 3600) * 1000;
}

// What the server sends of an account's profile: no password, the birthday in milliseconds.
json profileReply(const json& user)
{
    json reply = user;
    reply.erase("password");
    reply.erase("guidenum");
    if (auto millis = profileBirthdayMillis(sandboxText(user, "birthday")))
        reply["birthday"] = std::to_string(*millis);
    return reply;
}

json* requestingUser(const SandboxRequest& request, SandboxState& state, const char* key = "userId")
{
    const std::string userId = request.param(key);
    return isSignedIn(userId) ? profileAccounts(state).userWithId(userId) : nullptr;
}

SandboxReply getUserInfo(const SandboxRequest& request, const SandboxReadView& view)
{
    const std::string userId = request.param("userId");
    const auto user = isSignedIn(userId) ? AccountStore::committedUser(view, userId) : std::nullopt;
    if (!user)
        return SandboxReply::failure("1", "该用户不存在");
    return SandboxReply::ok(profileReply(RecordStore::withDueCredits(view, *user)), "查询成功");
}

// How long the proof that a user holds the bound number or address lasts for its change.
constexpr double kOldBindingProofSeconds = 10 * 60;

// Users who proved with a code that they hold their bound number or address, and when: a change of
// either needs that proof as well as the new value's code.
// Rows of the table "proofs" by "<user id>/<telephone|email>".
struct ProfileProofs {
    explicit ProfileProofs(SandboxState& state) : state(state) {}
    static constexpr const char* kStoreName = "profileProofs";
    static std::vector<SandboxTable> tables() { return {{"proofs", "", {}}}; }
    void eachRow(const std::string&, const SandboxRowVisitor& visit) const
    {
        for (const auto& [key, at] : provenAt)
            visit(key, {{"at", at}});
    }
    std::optional<json> row(const std::string&, const std::string& key) const
    {
        const auto found = provenAt.find(key);
        return found == provenAt.end() ? std::nullopt : std::optional<json>(json{{"at", found->second}});
    }
    void loadRow(const std::string&, const std::string& key, const json& body)
    {
        provenAt[key] = body.at("at").get<double>();
    }
    void prove(const std::string& key, double now)
    {
        provenAt[key] = now;
        state.changed(kStoreName, "proofs", key);
    }
    void forget(const std::string& key)
    {
        provenAt.erase(key);
        state.changed(kStoreName, "proofs", key);
    }

    SandboxState& state;
    std::map<std::string, double> provenAt; // "<user id>/<telephone|email>"
};

SandboxReply uploadDetail(const SandboxRequest& request, SandboxState& state)
{
    json* user = requestingUser(request, state);
    if (!user)
        return SandboxReply::failure("1", "该用户不存在");
    const std::string content = request.param("content");
    const std::string paramType = request.param("paramType");
    if (paramType == "1") {
        if (content.find_first_not_of(' ') == std::string::npos)
            return SandboxReply::failure("1", "昵称不能为空");
        if (!SandboxValidation::isKeptText(content, SandboxValidation::kMostNicknameCharacters))
            return SandboxReply::failure("1", "昵称格式不正确");
        (*user)["nickname"] = content;
    } else if (paramType == "2") {
        if (content != "1" && content != "2")
            return SandboxReply::failure("1", "性别填写有误");
        (*user)["gender"] = content;
    } else if (paramType == "3" || paramType == "4") {
        // Only a picture the user uploaded; the one it replaces is released.
        const char* slot = paramType == "3" ? "headimage" : "backgroundPicture";
        if (!state.uploads().keepAs(request.userId, slot, content))
            return SandboxReply::failure("1", "图片不存在,请重新上传");
        (*user)[slot] = content;
    } else {
        return SandboxReply::failure("1", "修改类型有误");
    }
    return SandboxReply::ok(nullptr, "修改成功");
}

// The birth date the user's bound certificate holds when its number is an identity card's (whatever
// type it was given as); a tour guide's card is a record of its own.
std::optional<std::string> identityCardBirthDate(SandboxState& state, const json& user)
{
    const json* card =
        sandboxText(user, "role") == "2" ? profiles(state).certificateOf(sandboxText(user, "id")) : &user;
    if (!card)
        return std::nullopt;
    return SandboxValidation::identityCardBirthDate(
        sandboxText(*card, card == &user ? "credentialsNo" : "credentialsno"));
}

SandboxReply updateBirthday(const SandboxRequest& request, SandboxState& state)
{
    json* user = requestingUser(request, state);
    if (!user)
        return SandboxReply::failure("1", "该用户不存在");
    const std::string birthday = request.param("birthday");
    if (!SandboxValidation::isBirthDate(birthday, state.clock().today()))
        return SandboxReply::failure("1", "出生日期有误");
    if (const auto held = identityCardBirthDate(state, *user); held && *held != birthday)
        return SandboxReply::failure("1", "出生日期与证件号码不符");
    (*user)["birthday"] = birthday;
    return SandboxReply::ok(nullptr, "修改成功");
}

// A code sent to the currently bound number or address, checked and used up.
SandboxReply verifyOld(const SandboxRequest& request, SandboxState& state, const char* key)
{
    // Only the caller's own bound value can be proven.
    if (!isSignedIn(request.userId))
        return SandboxReply::notSignedIn();
    const std::string target = request.param(key);
    const json* user = profileAccounts(state).account(request.userId);
    if (target.empty() || !user || sandboxText(*user, key) != target)
        return SandboxReply::failure("1", std::string(key) == "email" ? "该邮箱未绑定" : "该手机号未绑定");
    if (auto refusal = profileAccounts(state).useCode(target, request.param("code"), request.remoteAddress))
        return SandboxReply::failure("1", *refusal);
    state.store<ProfileProofs>().prove(request.userId + "/" + key, state.clock().now());
    return SandboxReply::ok(nullptr, "验证成功");
}

SandboxReply verifyOldTelephone(const SandboxRequest& request, SandboxState& state)
{
    return verifyOld(request, state, "telephone");
}

SandboxReply verifyOldEmailCode(const SandboxRequest& request, SandboxState& state)
{
    return verifyOld(request, state, "email");
}

// Binds a new number or address after its code was checked (and, for a change, after the old one
// was proven); one taken by another account is refused.
SandboxReply bindNew(const SandboxRequest& request, SandboxState& state, const char* key)
{
    json* user = requestingUser(request, state);
    if (!user)
        return SandboxReply::failure("1", "该用户不存在");
    const std::string value = request.param(key);
    const bool phone = std::string(key) == "telephone";
    if (phone ? !sandboxIsMobile(value) : !sandboxIsEmail(value))
        return SandboxReply::failure("1", phone ? "手机号格式不正确" : "邮箱格式不正确");
    const std::string userId = sandboxText(*user, "id");
    const std::string role = sandboxText(*user, "role");
    // A telephone number stands for one account whatever its role (a company's unproven contact
    // number stands for none); an address, one of each role.
    auto& accounts = profileAccounts(state);
    const json* other = phone ? accounts.userWithPhone(value, "") : nullptr;
    if (!phone)
        for (const json* candidate : accounts.usersWithEmail(value))
            if (sandboxText(*candidate, "role") == role && sandboxText(*candidate, "id") != userId)
                other = candidate;
    const bool taken = other && sandboxText(*other, "id") != userId;
    if (taken)
        return SandboxReply::failure("1", phone ? "该手机号已绑定用户" : "该邮箱已绑定用户");
    // Changing a bound value needs the proof, made shortly before, that the user holds the old one.
    auto& proofs = state.store<ProfileProofs>().provenAt;
    const auto proof = proofs.find(userId + "/" + key);
    const bool proven = proof != proofs.end() && state.clock().now() - proof->second <= kOldBindingProofSeconds;
    if (!sandboxText(*user, key).empty() && !proven)
        return SandboxReply::failure("1", phone ? "请先验证原手机号" : "请先验证原邮箱");
    if (auto refusal = profileAccounts(state).useCode(value, request.param("code"), request.remoteAddress))
        return SandboxReply::failure("1", *refusal);
    if (proof != proofs.end())
        state.store<ProfileProofs>().forget(userId + "/" + key);
    (*user)[key] = value;
    return SandboxReply::ok(nullptr, "绑定成功");
}

SandboxReply updateTelephone(const SandboxRequest& request, SandboxState& state)
{
    return bindNew(request, state, "telephone");
}

SandboxReply updateEmail(const SandboxRequest& request, SandboxState& state)
{
    return bindNew(request, state, "email");
}

// The certificate of a tour guide is a record of its own; everyone else's is in the profile.
SandboxReply saveCertificate(const SandboxRequest& request, SandboxState& state, bool change)
{
    json* user = requestingUser(request, state);
    if (!user)
        return SandboxReply::failure("1", "该用户不存在");
    const std::string name = request.param("name");
    const std::string number = request.param("credentialsNo");
    const std::string type = request.param("credentialsType");
    const auto certificate = SandboxValidation::insuredCertificate(type);
    if (name.empty() || number.empty() || !certificate)
        return SandboxReply::failure("1", "证件信息不完整");
    if (!SandboxValidation::isKeptText(name, SandboxValidation::kMostNameCharacters))
        return SandboxReply::failure("1", "姓名格式不正确");
    if (!SandboxValidation::isCertificateNumber(*certificate, number))
        return SandboxReply::failure("1", "证件号码格式不正确");
    // An identity card's number holds the birth date, whatever type it is given as: one the profile
    // gives already must be it.
    const auto held = SandboxValidation::identityCardBirthDate(number);
    const std::string birthday = sandboxText(*user, "birthday");
    if (held && SandboxValidation::isBirthDate(birthday, "9999-12-31") && birthday != *held)
        return SandboxReply::failure("1", "出生日期与证件号码不符");
    const std::string userId = sandboxText(*user, "id");
    if (sandboxText(*user, "role") == "2") {
        json* record = profiles(state).certificateOf(userId);
        if (!change && record)
            return SandboxReply::failure("1", "已绑定证件,请修改");
        if (change && !record)
            return SandboxReply::failure("1", "尚未绑定证件");
        json fresh = {{"name", name}, {"credentialstype", type}, {"credentialsno", number}};
        if (record)
            record->update(fresh);
        else
            profiles(state).bindCertificate(userId, fresh);
    } else {
        const bool bound = !sandboxText(*user, "credentialsNo").empty();
        if (!change && bound)
            return SandboxReply::failure("1", "已绑定证件,请修改");
        if (change && !bound)
            return SandboxReply::failure("1", "尚未绑定证件");
        (*user)["realname"] = name;
        (*user)["credentialsNo"] = number;
        (*user)["credentialType"] = type;
    }
    return SandboxReply::ok(nullptr, change ? "修改成功" : "绑定成功");
}

SandboxReply updateCredentianlsNo(const SandboxRequest& request, SandboxState& state)
{
    return saveCertificate(request, state, false);
}

SandboxReply updateCredentianlsNoNew(const SandboxRequest& request, SandboxState& state)
{
    return saveCertificate(request, state, true);
}

SandboxReply queryCredentianlsNo(const SandboxRequest& request, const SandboxReadView& view)
{
    const std::string userId = request.param("userId");
    if (!isSignedIn(userId) || !AccountStore::committedUser(view, userId))
        return SandboxReply::failure("1", "该用户不存在");
    const auto record = view.row(ProfileStore::kStoreName, "certificates", userId, ProfileStore::checkRow);
    if (!record)
        return SandboxReply::failure("600", "暂无证件信息");
    json reply = *record;
    reply.erase("userId");
    return SandboxReply::ok(reply, "查询成功");
}

void addProfileRoutes(SandboxServer& server)
{
    server.addReaderEndpointForKey("getUserInfo", getUserInfo);
    server.addSignedEndpointForKey("uploadDetail", uploadDetail);
    server.addSignedEndpointForKey("updateBirthday", updateBirthday);
    server.addSignedEndpointForKey("verifyOldTelephone", verifyOldTelephone);
    server.addSignedEndpointForKey("updateTelephone", updateTelephone);
    server.addSignedEndpointForKey("verifyOldEmailCode", verifyOldEmailCode);
    server.addSignedEndpointForKey("updateEmail", updateEmail);
    server.addSignedEndpointForKey("updateCredentianlsNo", updateCredentianlsNo);
    server.addSignedEndpointForKey("updateCredentianlsNoNew", updateCredentianlsNoNew);
    server.addReaderEndpointForKey("queryCredentianlsNo", queryCredentianlsNo);
}

} // namespace

SandboxModule profileModule()
{
    return {"profile", [](SandboxState& state, const std::string&) { seedProfiles(state); }, addProfileRoutes};
}
