// The accounts module: sign-in by telephone, e-mail, SMS code and social identity, registration of
// travellers, tour guides and companies, verification codes by SMS and e-mail, password reset, and
// binding of social accounts. Each limit counts what one caller does against what it protects: account
// searches and code requests per address, codes sent per number and address, wrong passwords per
// account and address. Sample accounts come from data/accounts/accounts.json; the tables are the
// AccountStore's.
#include "AccountStore.h"
#include "Digest.h"
#include "SandboxLimits.h"
#include "SandboxServer.h"
#include "SandboxSessions.h"
#include "SandboxStoredTexts.h"
#include "SandboxText.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

AccountStore& accounts(SandboxState& state)
{
    return state.store<AccountStore>();
}

// What the server sends of an account: every field but the password digest.
json profile(const json& user)
{
    json reply = user;
    reply.erase("password");
    return reply;
}

// A sign-in: the profile, and a new session of the user in the reply header.
SandboxReply signedIn(SandboxState& state, const json& user)
{
    SandboxReply reply = SandboxReply::ok(profile(user), "登录成功");
    const std::string userId = sandboxText(user, "id");
    reply.session = std::make_pair(userId, state.store<SandboxSessions>().open(userId));
    return reply;
}

SandboxReply loginAccount(const SandboxRequest& request, SandboxState& state)
{
    json* user = accounts(state).userWithPhone(request.param("phone"), request.param("type"));
    if (!user)
        return SandboxReply::failure("1", "该账号不存在");
    if (auto refusal = accounts(state).checkPassword(*user, request.param("password"), request.remoteAddress))
        return SandboxReply::failure("1", *refusal);
    return signedIn(state, *user);
}

SandboxReply loginOfCompany(const SandboxRequest& request, SandboxState& state)
{
    json* user = accounts(state).companyWithEmail(request.param("email"));
    if (!user)
        return SandboxReply::failure("1", "该账号不存在");
    if (auto refusal = accounts(state).checkPassword(*user, request.param("password"), request.remoteAddress))
        return SandboxReply::failure("1", *refusal);
    return signedIn(state, *user);
}

SandboxReply loginByCode(const SandboxRequest& request, SandboxState& state)
{
    const std::string phone = request.param("phone");
    json* user = accounts(state).userWithPhone(phone, request.param("type"));
    if (!user)
        return SandboxReply::failure("1", "该账号不存在");
    if (auto refusal = accounts(state).useCode(phone, request.param("code"), request.remoteAddress))
        return SandboxReply::failure("1", *refusal);
    return signedIn(state, *user);
}

SandboxReply wechatLogin(const SandboxRequest& request, SandboxState& state)
{
    const std::string openid = request.param("openid");
    if (json* user = accounts(state).userWithSocial(openid, request.param("type")))
        return signedIn(state, *user);
    return SandboxReply::failure("101", "该账号尚未绑定手机号");
}

SandboxReply wechatRegister(const SandboxRequest& request, SandboxState& state)
{
    const std::string phone = request.param("phone");
    const std::string role = request.param("type");
    const std::string platform = request.param("idtype");
    const std::string openid = request.param("openid");
    if (openid.empty() || !AccountStore::socialField(platform) || (role != "1" && role != "2"))
        return SandboxReply::failure("1", "参数错误");
    if (!sandboxIsMobile(phone))
        return SandboxReply::failure("1", "手机号格式不正确");
    if (auto refusal = accounts(state).useCode(phone, request.param("code"), request.remoteAddress))
        return SandboxReply::failure("1", *refusal);
    json* user = accounts(state).userWithPhone(phone, role);
    if (!user && accounts(state).userWithPhone(phone, ""))
        return SandboxReply::failure("1", "该手机号已注册");
    if (user && accounts(state).socialTakenByOther(openid, sandboxText(*user, "id")))
        return SandboxReply::failure("1", "该账号已被其他用户绑定");
    if (!user) {
        json account = accounts(state).newAccount(role);
        account["telephone"] = phone;
        account["nickname"] = request.param("nickname");
        account["gender"] = request.param("gender");
        account["headimage"] = request.param("headImageUrl");
        if (role == "2")
            account["guidenum"] = request.param("guidemun");
        user = &accounts(state).add(std::move(account));
    }
    accounts(state).bindSocial(*user, platform, openid);
    return signedIn(state, *user);
}

SandboxReply blindWechat(const SandboxRequest& request, SandboxState& state)
{
    // Only the signed-in user binds an account of their own.
    if (request.param("id") != request.userId)
        return SandboxReply::notSignedIn();
    json* user = accounts(state).userWithId(request.param("id"));
    const std::string platform = request.param("type");
    const std::string openid = request.param("openid");
    if (!user)
        return SandboxReply::failure("1", "用户不存在");
    if (!AccountStore::socialField(platform) || openid.empty())
        return SandboxReply::failure("1", "参数错误");
    if (openid == "QXBD") {
        accounts(state).bindSocial(*user, platform, "");
        return SandboxReply::ok(nullptr, "解绑成功");
    }
    if (accounts(state).socialTakenByOther(openid, sandboxText(*user, "id")))
        return SandboxReply::failure("1", "该账号已被其他用户绑定");
    accounts(state).bindSocial(*user, platform, openid);
    return SandboxReply::ok(nullptr, "绑定成功");
}

// Why a password cannot be set, or nothing: the application sends only its MD5 digest, 32 lowercase
// hexadecimal digits, and never the digest of nothing.
std::optional<std::string> passwordRefusal(const std::string& password)
{
    if (password.empty() || password == md5Hex(""))
        return std::string("请设置登录密码");
    if (password.size() != 32 || password.find_first_not_of("0123456789abcdef") != std::string::npos)
        return std::string("密码格式不正确");
    return std::nullopt;
}

// Codes may be asked for from one caller's address five times a minute and thirty times an hour,
// whatever the answer: it protects the list of who has an account (a refusal tells whether the number
// or address has one) and counts that address's own requests.
bool mayAskForCode(const SandboxRequest& request, SandboxState& state)
{
    return state.store<SandboxLimits>().take({{"code-address:" + request.remoteAddress, {{60, 5}, {3600, 30}}}});
}

// A code may be sent to a number or address at the request of one address once a minute and ten
// times a day: it protects the owner's telephone or mailbox and counts the requests
// of that address alone, so that a stranger's requests never use the owner's share. Under the daily
// ceiling of the number or address (500), which counts every address's requests, forty strangers
// still leave the owner theirs. A request while a code lives sends that code again (AccountStore).
bool mayIssueCode(const SandboxRequest& request, SandboxState& state, const std::string& target)
{
    return state.store<SandboxLimits>().take(
        {{"code:" + target + " " + request.remoteAddress, {{60, 1}, {86400, 10}}}, {"code:" + target, {{86400, 500}}}});
}

SandboxReply codeLimited()
{
    return SandboxReply::failure("1", "验证码发送过于频繁，请稍后再试");
}

SandboxReply getCheckCode(const SandboxRequest& request, SandboxState& state)
{
    const std::string phone = request.param("phone");
    if (!sandboxIsMobile(phone))
        return SandboxReply::failure("1", "手机号格式不正确");
    if (!mayAskForCode(request, state))
        return codeLimited();
    const bool exists = accounts(state).userWithPhone(phone, request.param("role")) != nullptr;
    if (request.param("type") == "1" && exists)
        return SandboxReply::failure("1", "该手机号已注册");
    if (request.param("type") == "2" && !exists)
        return SandboxReply::failure("1", "该手机号未注册");
    if (!mayIssueCode(request, state, phone))
        return codeLimited();
    accounts(state).issueCode(phone);
    return SandboxReply::ok(nullptr, "验证码已发送");
}

SandboxReply getEmailCode(const SandboxRequest& request, SandboxState& state)
{
    const std::string email = request.param("email");
    if (!sandboxIsEmail(email))
        return SandboxReply::failure("1", "邮箱格式不正确");
    if (!mayAskForCode(request, state))
        return codeLimited();
    const bool exists = accounts(state).companyWithEmail(email) != nullptr;
    if (request.param("type") == "1" && exists)
        return SandboxReply::failure("1", "该邮箱已注册");
    // A change of a bound address (type "2") needs an account of any kind bound to it.
    const bool bound = exists || !accounts(state).usersWithEmail(email).empty();
    if (request.param("type") == "2" && !bound)
        return SandboxReply::failure("1", "该邮箱未注册");
    if (!mayIssueCode(request, state, email))
        return codeLimited();
    accounts(state).issueCode(email);
    return SandboxReply::ok(nullptr, "验证码已发送");
}

// A checked address may go on to the company registration; the code stays valid until that uses it,
// so that going back to the first step and on again still passes.
SandboxReply checkEmailCode(const SandboxRequest& request, SandboxState& state)
{
    const std::string email = request.param("email");
    if (auto refusal = accounts(state).checkCode(email, request.param("code"), request.remoteAddress))
        return SandboxReply::failure("1", *refusal, "fail");
    accounts(state).markVerified(email);
    return SandboxReply::ok("success", "验证成功");
}

SandboxReply registerAccount(const SandboxRequest& request, SandboxState& state)
{
    const std::string phone = request.param("phone");
    const std::string role = request.param("type");
    if (role != "1" && role != "2")
        return SandboxReply::failure("1", "注册类型不正确");
    if (!sandboxIsMobile(phone))
        return SandboxReply::failure("1", "手机号格式不正确");
    // One account per telephone number, whatever its role.
    if (accounts(state).userWithPhone(phone, ""))
        return SandboxReply::failure("1", "该手机号已注册");
    if (auto refusal = passwordRefusal(request.param("password")))
        return SandboxReply::failure("1", *refusal);
    if (auto refusal = accounts(state).useCode(phone, request.param("code"), request.remoteAddress))
        return SandboxReply::failure("1", *refusal);
    json account = accounts(state).newAccount(role);
    account["telephone"] = phone;
    account["password"] = request.param("password");
    account["nickname"] = request.param("nickname");
    if (role == "2")
        account["guidenum"] = request.param("guidenum");
    accounts(state).add(std::move(account));
    return SandboxReply::ok(nullptr, "注册成功");
}

SandboxReply registerOfCompany(const SandboxRequest& request, SandboxState& state)
{
    const std::string email = request.param("email");
    if (!sandboxIsEmail(email))
        return SandboxReply::failure("1", "邮箱格式不正确");
    if (accounts(state).companyWithEmail(email))
        return SandboxReply::failure("1", "该邮箱已注册");
    const std::string picture = request.param("creditcodepicture");
    if (picture.rfind("upload/", 0) != 0 || !state.uploads().holds(picture))
        return SandboxReply::failure("1", "请上传社会信用代码证照片");
    if (auto refusal = passwordRefusal(request.param("password")))
        return SandboxReply::failure("1", *refusal);
    if (!accounts(state).takeVerified(email))
        return SandboxReply::failure("1", "请先验证邮箱");
    json account = accounts(state).newAccount("3");
    account["status"] = "2";
    for (const char* key : {"enterprisename", "telephone", "corporategender", "enterprisetype", "travelagenttype",
                            "province", "city", "region", "address", "creditcode", "creditcodepicture", "corporatename",
                            "birthday", "phone", "password", "email"})
        account[key] = request.param(key);
    account["nickname"] = request.param("enterprisename");
    // The representative's mobile comes without its code: a contact, not the number's account.
    accounts(state).keepAsContactNumber(accounts(state).add(std::move(account)));
    // The licence waits with the registration; it lapses unless the company is approved meanwhile.
    state.uploads().keepUntil(picture, state.clock().now() + SandboxUploads::kWaitingLicenceSeconds);
    return SandboxReply::ok(nullptr, "注册成功，请等待审核");
}

// A new password: the old one's wrong tries are forgotten and every session of the user ends.
void passwordReset(SandboxState& state, json& user, const std::string& password)
{
    user["password"] = password;
    accounts(state).forgetPasswordGuesses(sandboxText(user, "id"));
    state.store<SandboxSessions>().closeAll(sandboxText(user, "id"));
}

SandboxReply forgetPassword(const SandboxRequest& request, SandboxState& state)
{
    const std::string phone = request.param("phone");
    json* user = accounts(state).userWithPhone(phone, request.param("type"));
    if (!user)
        return SandboxReply::failure("1", "该手机号未注册");
    if (auto refusal = passwordRefusal(request.param("password")))
        return SandboxReply::failure("1", *refusal);
    if (auto refusal = accounts(state).useCode(phone, request.param("code"), request.remoteAddress))
        return SandboxReply::failure("1", *refusal);
    passwordReset(state, *user, request.param("password"));
    return SandboxReply::ok(nullptr, "密码修改成功");
}

SandboxReply companyForgetPassword(const SandboxRequest& request, SandboxState& state)
{
    const std::string email = request.param("email");
    json* user = accounts(state).companyWithEmail(email);
    if (!user)
        return SandboxReply::failure("1", "该邮箱未注册");
    if (auto refusal = passwordRefusal(request.param("password")))
        return SandboxReply::failure("1", *refusal);
    if (auto refusal = accounts(state).useCode(email, request.param("code"), request.remoteAddress))
        return SandboxReply::failure("1", *refusal);
    passwordReset(state, *user, request.param("password"));
    return SandboxReply::ok(nullptr, "密码修改成功");
}

// Whether a sign-in's failure says that nobody has the account named (a number, an address or a
// social identity tied to no account).
bool namesNoAccount(const SandboxReply& reply)
{
    return reply.resultCode == "101" || reply.resultMsg == "该账号不存在";
}

// A sign-in under its limits. Looking for accounts: from one address ten sign-ins a minute and thirty
// an hour that name no account; it protects the list of who has an account and counts that address's
// searches, and never refuses a right password or code, so that a person behind the same address
// signs in to their own account whatever the searcher does. When `attemptsOf` names a
// parameter (the social identity, which alone signs in): five tries of one value a minute and thirty
// an hour, from anywhere; it protects that identity and counts the tries of it. Wrong passwords and
// codes are counted per account or code and address by the AccountStore.
SandboxServer::SignedHandler limitedSignIn(SandboxServer::SignedHandler signIn, const char* attemptsOf = nullptr)
{
    return [signIn = std::move(signIn), attemptsOf](const SandboxRequest& request, SandboxState& state) {
        auto& limits = state.store<SandboxLimits>();
        const std::vector<SandboxLimits::Limit> searches = {
            {"sign-in-unknown:" + request.remoteAddress, {{60, 10}, {3600, 30}}}};
        std::vector<SandboxLimits::Limit> attempts;
        if (attemptsOf)
            attempts.push_back(
                {std::string("sign-in:") + attemptsOf + ":" + request.param(attemptsOf), {{60, 5}, {3600, 30}}});
        if (!limits.take(attempts))
            return SandboxReply::failure("1", "尝试次数过多，请稍后再试");
        SandboxReply reply = signIn(request, state);
        if (reply.resultCode == "0")
            return reply;
        // Once the searches are spent, every failure answers alike, so that none tells whether the
        // account exists; a right password or code still signs in.
        const bool spent = namesNoAccount(reply) ? !limits.take(searches) : !limits.allows(searches);
        return spent ? SandboxReply::failure("1", "尝试次数过多，请稍后再试") : reply;
    };
}

void addRoutes(SandboxServer& server)
{
    using SandboxStoredTexts::Kind;
    server.addSignedEndpointForKey("loginAccount", limitedSignIn(loginAccount));
    server.addSignedEndpointForKey("loginOfCompany", limitedSignIn(loginOfCompany));
    server.addSignedEndpointForKey("loginByCode", limitedSignIn(loginByCode));
    server.addSignedEndpointForKey("wechatLogin", limitedSignIn(wechatLogin, "openid"));
    server.addSignedEndpointForKey("wechatRegister", SandboxStoredTexts::checked({{"nickname", Kind::Nickname},
                                                                                  {"headImageUrl", Kind::Picture},
                                                                                  {"guidemun", Kind::Number}},
                                                                                 wechatRegister));
    server.addSignedEndpointForKey("blindWechat", blindWechat);
    server.addSignedEndpointForKey("getCheckCode", getCheckCode);
    server.addSignedEndpointForKey("getEmailCode", getEmailCode);
    server.addSignedEndpointForKey("checkEmailCode", checkEmailCode);
    server.addSignedEndpointForKey(
        "registerAccount",
        SandboxStoredTexts::checked({{"nickname", Kind::Nickname}, {"guidenum", Kind::Number}}, registerAccount));
    server.addSignedEndpointForKey("registerOfCompany", SandboxStoredTexts::checked({{"enterprisename", Kind::Line},
                                                                                     {"telephone", Kind::Mobile},
                                                                                     {"corporategender", Kind::Line},
                                                                                     {"enterprisetype", Kind::Line},
                                                                                     {"travelagenttype", Kind::Line},
                                                                                     {"province", Kind::Place},
                                                                                     {"city", Kind::Place},
                                                                                     {"region", Kind::Place},
                                                                                     {"address", Kind::Address},
                                                                                     {"creditcode", Kind::Number},
                                                                                     {"corporatename", Kind::Name},
                                                                                     {"birthday", Kind::Line},
                                                                                     {"phone", Kind::Line}},
                                                                                    registerOfCompany));
    server.addSignedEndpointForKey("forgetPassword", forgetPassword);
    server.addSignedEndpointForKey("conmanyForgetPassword", companyForgetPassword);
}

} // namespace

SandboxModule accountModule()
{
    return {"accounts",
            [](SandboxState& state, const std::string&) { accounts(state).seed(state.data("accounts/accounts")); },
            addRoutes};
}
