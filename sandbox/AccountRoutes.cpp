/*
 * Serves the account endpoints of a sandbox server: signing in, registering, binding social
 * identities, sending codes and resetting passwords. Each handler reads request parameters, looks
 * records up in JSON tables of the shared state and returns a reply. A code is issued first and
 * used up by a later request, while company registration needs three steps in order: request an
 * e-mail code, check it, then register. Accounts are found by telephone and role, by e-mail for
 * companies (role 3), or by id. Initial records are loaded on the first account lookup.
 */
#include "AccountRoutes.h"

#include "SandboxServer.h"
#include "SandboxText.h"

#include "NSLog.h"

#include <atomic>
#include <chrono>
#include <random>
#include <string>

// Tables of the state:
//   "accounts.users"   one record per account, the profile fields plus "password" (its MD5 digest)
//   "accounts.social"  {platform, openid, userId}: social identities tied to accounts
//   "accounts.codes"   {target, code, issued}: the last code sent to a telephone number or e-mail address
//   "accounts.verified" e-mail addresses whose code was checked, waiting for the company registration

namespace {

using nlohmann::json;

// In seconds. It is read at each check and not stored with the code, so a change also applies to
// codes already sent.
std::atomic<double> g_codeLifetime{300.0};

// A steady clock does not jump when the system time is set, so the age of a code cannot shrink or
// leap. The value is good for differences only, not as a date.
double nowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string text(const json& record, const char* key)
{
    return sandboxText(record, key);
}

void ensureSeeded(SandboxState& state)
{
    json& marker = state.table("accounts.seeded");
    if (!marker.empty())
        return;
    // Marked before the data is read, so absent or malformed data leaves the tables empty and is
    // not tried again. The marker sits in the state itself, so each state is seeded on its own.
    marker.push_back(true);
    const json& data = state.data("accounts/accounts");
    if (!data.is_object())
        return;
    for (const auto& account : data.value("accounts", json::array()))
        state.table("accounts.users").push_back(account);
    for (const auto& identity : data.value("socialIdentities", json::array()))
        state.table("accounts.social").push_back(identity);
}

// Returns the first match as a pointer into the users table, so callers can change the record in
// place. Adding a user may move the array's elements, so the pointer must not be used after that.
json* findUser(SandboxState& state, const std::function<bool(const json&)>& match)
{
    ensureSeeded(state);
    for (auto& user : state.table("accounts.users"))
        if (match(user))
            return &user;
    return nullptr;
}

// One telephone number may have an account for each role, so the role is part of the key. An empty
// role matches any, and the first record in table order is then taken.
json* userWithPhone(SandboxState& state, const std::string& phone, const std::string& role)
{
    return findUser(state, [&](const json& user) {
        return text(user, "telephone") == phone && (role.empty() || text(user, "role") == role);
    });
}

json* companyWithEmail(SandboxState& state, const std::string& email)
{
    return findUser(state, [&](const json& user) { return text(user, "role") == "3" && text(user, "email") == email; });
}

json* userWithId(SandboxState& state, const std::string& id)
{
    return findUser(state, [&](const json& user) { return text(user, "id") == id; });
}

// What the server sends of an account: every field but the password digest.
json profile(const json& user)
{
    // Works on a copy, so the erased field stays in the stored record.
    json reply = user;
    reply.erase("password");
    return reply;
}

// Names the profile field that mirrors an identity. Callers also use the null result as the test
// for an unknown platform.
const char* socialField(const std::string& platform)
{
    if (platform == "0")
        return "wechat";
    if (platform == "1")
        return "qq";
    if (platform == "2")
        return "weibo";
    return nullptr;
}

bool validPhone(const std::string& phone)
{
    // The length is tested first, so reading the first character is valid for an empty text too.
    if (phone.size() != 11 || phone[0] != '1')
        return false;
    for (char c : phone)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool validEmail(const std::string& email)
{
    const auto at = email.find('@');
    // Needs at least one character before the @ and a dot somewhere after it; a dot in the part
    // before does not count.
    return at != std::string::npos && at > 0 && email.find('.', at) != std::string::npos;
}

// Checks the code of `target` without using it up; the failure text, or nothing when it holds. An
// expired code is dropped.
std::optional<std::string> checkCode(SandboxState& state, const std::string& target, const std::string& code)
{
    json& codes = state.table("accounts.codes");
    // The first entry of the target decides, which is enough because issueCode drops older ones
    // before adding its own.
    for (auto it = codes.begin(); it != codes.end(); ++it) {
        if (text(*it, "target") != target)
            continue;
        // With a lifetime of 300, a code issued at 1000 still holds at 1300 and is expired just
        // after.
        if (nowSeconds() - it->value("issued", 0.0) > g_codeLifetime.load()) {
            // Erasing invalidates the iterator, so the function returns straight away and does not
            // go on with the loop.
            codes.erase(it);
            return std::string("验证码已过期，请重新获取");
        }
        if (text(*it, "code") != code)
            return std::string("验证码错误");
        return std::nullopt;
    }
    return std::string("请先获取验证码");
}

// Removes every entry of the target. erase gives the position after the removed one, so the loop
// steps forward itself only when it keeps an entry.
void dropCode(SandboxState& state, const std::string& target)
{
    json& codes = state.table("accounts.codes");
    for (auto it = codes.begin(); it != codes.end();)
        it = text(*it, "target") == target ? codes.erase(it) : it + 1;
}

// Checks and uses up the code of `target`; the failure text, or nothing when it holds.
std::optional<std::string> useCode(SandboxState& state, const std::string& target, const std::string& code)
{
    // A refused code is not dropped here, so a mistyped one can be entered again until it expires.
    auto refusal = checkCode(state, target, code);
    if (!refusal)
        dropCode(state, target);
    return refusal;
}

// Sends (prints) a fresh six-digit code for `target` and keeps it for the check.
void issueCode(SandboxState& state, const std::string& target)
{
    static std::mt19937 random{std::random_device{}()};
    // The remainder lies in 0 to 899999, so the sum runs from 100000 to 999999: six digits with no
    // leading zero to lose.
    const std::string code = std::to_string(100000 + random() % 900000);
    // Only the newest code of a target is kept; asking again makes the earlier one useless.
    dropCode(state, target);
    state.table("accounts.codes").push_back({{"target", target}, {"code", code}, {"issued", nowSeconds()}});
    NSLog("sandbox: verification code for " + target + ": " + code);
}

// A new account of `role` with every profile field the server keeps, empty or zero, and approved
// (a new company waits: its caller sets "status" "2").
json newAccount(SandboxState& state, const std::string& role)
{
    // The record is only built here and takes an id; it does not exist for lookups until the
    // caller adds it to the users table. Numbers are kept as text, like the other fields.
    json account = {{"id", state.nextId()}, {"role", role}, {"status", "1"}};
    for (const char* key :
         {"telephone", "password", "nickname", "gender", "headimage", "email", "wechat", "qq", "weibo"})
        account[key] = "";
    account["availableintegral"] = "0";
    account["allintegral"] = "0";
    account["balance"] = "0.00";
    return account;
}

SandboxReply signedIn(const json& user)
{
    return SandboxReply::ok(profile(user), "登录成功");
}

SandboxReply loginAccount(const SandboxRequest& request, SandboxState& state)
{
    json* user = userWithPhone(state, request.param("phone"), request.param("type"));
    if (!user)
        return SandboxReply::failure("1", "该账号不存在");
    // The parameter is compared as it arrives with the stored text, so the request must carry the
    // password in the same digested form that registration stored.
    if (text(*user, "password") != request.param("password"))
        return SandboxReply::failure("1", "密码错误");
    return signedIn(*user);
}

SandboxReply loginOfCompany(const SandboxRequest& request, SandboxState& state)
{
    json* user = companyWithEmail(state, request.param("email"));
    if (!user)
        return SandboxReply::failure("1", "该账号不存在");
    if (text(*user, "password") != request.param("password"))
        return SandboxReply::failure("1", "密码错误");
    return signedIn(*user);
}

SandboxReply loginByCode(const SandboxRequest& request, SandboxState& state)
{
    const std::string phone = request.param("phone");
    // The account is looked up before the code, so a request with the wrong role does not use the
    // code up.
    json* user = userWithPhone(state, phone, request.param("type"));
    if (!user)
        return SandboxReply::failure("1", "该账号不存在");
    if (auto refusal = useCode(state, phone, request.param("code")))
        return SandboxReply::failure("1", *refusal);
    return signedIn(*user);
}

SandboxReply wechatLogin(const SandboxRequest& request, SandboxState& state)
{
    // Needed here because the identities are read before any account lookup, and it is those
    // lookups that otherwise trigger the seeding.
    ensureSeeded(state);
    const std::string openid = request.param("openid");
    for (const auto& identity : state.table("accounts.social")) {
        if (text(identity, "openid") != openid)
            continue;
        json* user = userWithId(state, text(identity, "userId"));
        // An identity whose account is gone or has another role does not end the search; a later
        // entry with the same openid may still fit.
        if (user && text(*user, "role") == request.param("type"))
            return signedIn(*user);
    }
    // Code 101 sets an identity with no matching account apart from the failures answered with 1.
    return SandboxReply::failure("101", "该账号尚未绑定手机号");
}

// Replaces the user's identity on one platform, keeping both places in step: the entry in the
// social table and the field in the user's own record. An empty openid only removes, which is how
// unbinding is done.
void bindSocial(SandboxState& state, json& user, const std::string& platform, const std::string& openid)
{
    json& social = state.table("accounts.social");
    for (auto it = social.begin(); it != social.end();)
        it = text(*it, "userId") == text(user, "id") && text(*it, "platform") == platform ? social.erase(it) : it + 1;
    if (const char* field = socialField(platform))
        user[field] = openid;
    if (!openid.empty())
        social.push_back({{"platform", platform}, {"openid", openid}, {"userId", text(user, "id")}});
}

// An openid already tied to the same user does not count as taken, so binding it again succeeds.
bool socialTakenByOther(SandboxState& state, const std::string& openid, const std::string& userId)
{
    for (const auto& identity : state.table("accounts.social"))
        if (text(identity, "openid") == openid && text(identity, "userId") != userId)
            return true;
    return false;
}

SandboxReply wechatRegister(const SandboxRequest& request, SandboxState& state)
{
    const std::string phone = request.param("phone");
    const std::string role = request.param("type");
    const std::string platform = request.param("idtype");
    const std::string openid = request.param("openid");
    // The parameters are checked before useCode, so a malformed request does not cost the user the
    // code. Companies (role 3) cannot register this way.
    if (openid.empty() || !socialField(platform) || (role != "1" && role != "2"))
        return SandboxReply::failure("1", "参数错误");
    if (!validPhone(phone))
        return SandboxReply::failure("1", "手机号格式不正确");
    if (auto refusal = useCode(state, phone, request.param("code")))
        return SandboxReply::failure("1", *refusal);
    json* user = userWithPhone(state, phone, role);
    if (user && socialTakenByOther(state, openid, text(*user, "id")))
        return SandboxReply::failure("1", "该账号已被其他用户绑定");
    // An existing account of this telephone number and role is kept as it is and merely gains the
    // identity; the profile parameters of the request are used for a new account only.
    if (!user) {
        json account = newAccount(state, role);
        account["telephone"] = phone;
        account["nickname"] = request.param("nickname");
        account["gender"] = request.param("gender");
        account["headimage"] = request.param("headImageUrl");
        if (role == "2")
            account["guidenum"] = request.param("guidemun");
        state.table("accounts.users").push_back(std::move(account));
        // The record was moved into the table, so the pointer is taken to the stored copy;
        // bindSocial has to change that one.
        user = &state.table("accounts.users").back();
    }
    bindSocial(state, *user, platform, openid);
    return signedIn(*user);
}

SandboxReply blindWechat(const SandboxRequest& request, SandboxState& state)
{
    json* user = userWithId(state, request.param("id"));
    // Here type is the platform, not the role as in the sign-in requests.
    const std::string platform = request.param("type");
    const std::string openid = request.param("openid");
    if (!user)
        return SandboxReply::failure("1", "用户不存在");
    if (!socialField(platform) || openid.empty())
        return SandboxReply::failure("1", "参数错误");
    // A reserved word in place of an openid asks to unbind. It is tested before the binding below,
    // so it is not stored as an identity.
    if (openid == "QXBD") {
        bindSocial(state, *user, platform, "");
        return SandboxReply::ok(nullptr, "解绑成功");
    }
    if (socialTakenByOther(state, openid, text(*user, "id")))
        return SandboxReply::failure("1", "该账号已被其他用户绑定");
    bindSocial(state, *user, platform, openid);
    return SandboxReply::ok(nullptr, "绑定成功");
}

SandboxReply getCheckCode(const SandboxRequest& request, SandboxState& state)
{
    const std::string phone = request.param("phone");
    if (!validPhone(phone))
        return SandboxReply::failure("1", "手机号格式不正确");
    // With no role given, an account of any role counts as existing.
    const bool exists = userWithPhone(state, phone, request.param("role")) != nullptr;
    // Type 1 demands a free number and type 2 a registered one, matching registration and password
    // reset; any other type gets a code without either demand.
    if (request.param("type") == "1" && exists)
        return SandboxReply::failure("1", "该手机号已注册");
    if (request.param("type") == "2" && !exists)
        return SandboxReply::failure("1", "该手机号未注册");
    issueCode(state, phone);
    return SandboxReply::ok(nullptr, "验证码已发送");
}

SandboxReply getEmailCode(const SandboxRequest& request, SandboxState& state)
{
    const std::string email = request.param("email");
    if (!validEmail(email))
        return SandboxReply::failure("1", "邮箱格式不正确");
    // Only company accounts are searched; an address on a record of another role does not count as
    // registered.
    const bool exists = companyWithEmail(state, email) != nullptr;
    if (request.param("type") == "1" && exists)
        return SandboxReply::failure("1", "该邮箱已注册");
    if (request.param("type") == "2" && !exists)
        return SandboxReply::failure("1", "该邮箱未注册");
    issueCode(state, email);
    return SandboxReply::ok(nullptr, "验证码已发送");
}

// A checked address may go on to the company registration; the code stays valid until that uses it,
// so that going back to the first step and on again still passes.
SandboxReply checkEmailCode(const SandboxRequest& request, SandboxState& state)
{
    const std::string email = request.param("email");
    if (auto refusal = checkCode(state, email, request.param("code")))
        return SandboxReply::failure("1", *refusal, "fail");
    json& verified = state.table("accounts.verified");
    // The address is kept once only. takeVerifiedEmail removes a single entry, so a duplicate
    // would outlast the registration that used it.
    for (const auto& entry : verified)
        if (entry == email)
            return SandboxReply::ok("success", "验证成功");
    verified.push_back(email);
    return SandboxReply::ok("success", "验证成功");
}

// Uses up the verification: true at most once for each check. The code goes with it, since
// checkEmailCode left it valid.
bool takeVerifiedEmail(SandboxState& state, const std::string& email)
{
    json& verified = state.table("accounts.verified");
    for (auto it = verified.begin(); it != verified.end(); ++it)
        if (*it == email) {
            verified.erase(it);
            dropCode(state, email);
            return true;
        }
    return false;
}

SandboxReply registerAccount(const SandboxRequest& request, SandboxState& state)
{
    const std::string phone = request.param("phone");
    const std::string role = request.param("type");
    if (role != "1" && role != "2")
        return SandboxReply::failure("1", "注册类型不正确");
    if (!validPhone(phone))
        return SandboxReply::failure("1", "手机号格式不正确");
    // Refused before the code is touched, so the same code still serves if the user goes on to
    // another request.
    if (userWithPhone(state, phone, role))
        return SandboxReply::failure("1", "该手机号已注册");
    if (auto refusal = useCode(state, phone, request.param("code")))
        return SandboxReply::failure("1", *refusal);
    json account = newAccount(state, role);
    account["telephone"] = phone;
    account["password"] = request.param("password");
    account["nickname"] = request.param("nickname");
    if (role == "2")
        account["guidenum"] = request.param("guidenum");
    state.table("accounts.users").push_back(std::move(account));
    return SandboxReply::ok(nullptr, "注册成功");
}

SandboxReply registerOfCompany(const SandboxRequest& request, SandboxState& state)
{
    const std::string email = request.param("email");
    if (!validEmail(email))
        return SandboxReply::failure("1", "邮箱格式不正确");
    if (companyWithEmail(state, email))
        return SandboxReply::failure("1", "该邮箱已注册");
    const std::string picture = request.param("creditcodepicture");
    // The picture must have been uploaded beforehand: the parameter has to start with upload/ and
    // the state has to know it. rfind with position 0 looks at the start only.
    if (picture.rfind("upload/", 0) != 0 || !state.upload(picture))
        return SandboxReply::failure("1", "请上传社会信用代码证照片");
    // Last of the checks because it uses the verification up; a request refused above can be
    // corrected and sent again without a new code.
    if (!takeVerifiedEmail(state, email))
        return SandboxReply::failure("1", "请先验证邮箱");
    json account = newAccount(state, "3");
    // Overrides the approved status set by newAccount, so the company is stored as waiting.
    account["status"] = "2";
    // These parameters have the same names as the fields they fill. The password and e-mail are
    // among them, and without them the account could not sign in.
    for (const char* key : {"enterprisename", "telephone", "corporategender", "enterprisetype", "travelagenttype",
                            "province", "city", "region", "address", "creditcode", "creditcodepicture", "corporatename",
                            "birthday", "phone", "password", "email"})
        account[key] = request.param(key);
    account["nickname"] = request.param("enterprisename");
    state.table("accounts.users").push_back(std::move(account));
    return SandboxReply::ok(nullptr, "注册成功，请等待审核");
}

SandboxReply forgetPassword(const SandboxRequest& request, SandboxState& state)
{
    const std::string phone = request.param("phone");
    // The role selects which account of this number changes; others with the same number keep
    // their password.
    json* user = userWithPhone(state, phone, request.param("type"));
    if (!user)
        return SandboxReply::failure("1", "该手机号未注册");
    if (auto refusal = useCode(state, phone, request.param("code")))
        return SandboxReply::failure("1", *refusal);
    (*user)["password"] = request.param("password");
    return SandboxReply::ok(nullptr, "密码修改成功");
}

SandboxReply companyForgetPassword(const SandboxRequest& request, SandboxState& state)
{
    const std::string email = request.param("email");
    json* user = companyWithEmail(state, email);
    if (!user)
        return SandboxReply::failure("1", "该邮箱未注册");
    // Changes only the codes table, so the pointer to the user found above is still good for the
    // assignment that follows.
    if (auto refusal = useCode(state, email, request.param("code")))
        return SandboxReply::failure("1", *refusal);
    (*user)["password"] = request.param("password");
    return SandboxReply::ok(nullptr, "密码修改成功");
}

} // namespace

// In seconds. A negative value makes each code count as expired on its first check, as its age is
// at least zero.
void setVerificationCodeLifetime(double seconds)
{
    g_codeLifetime = seconds;
}

// Ties each handler to the key it is registered under. The keys are separate from the function
// names, so renaming a function does not change its endpoint.
void registerAccountRoutes(SandboxServer& server)
{
    server.addSignedEndpointForKey("loginAccount", loginAccount);
    server.addSignedEndpointForKey("loginOfCompany", loginOfCompany);
    server.addSignedEndpointForKey("loginByCode", loginByCode);
    server.addSignedEndpointForKey("wechatLogin", wechatLogin);
    server.addSignedEndpointForKey("wechatRegister", wechatRegister);
    server.addSignedEndpointForKey("blindWechat", blindWechat);
    server.addSignedEndpointForKey("getCheckCode", getCheckCode);
    server.addSignedEndpointForKey("getEmailCode", getEmailCode);
    server.addSignedEndpointForKey("checkEmailCode", checkEmailCode);
    server.addSignedEndpointForKey("registerAccount", registerAccount);
    server.addSignedEndpointForKey("registerOfCompany", registerOfCompany);
    server.addSignedEndpointForKey("forgetPassword", forgetPassword);
    server.addSignedEndpointForKey("conmanyForgetPassword", companyForgetPassword);
}
