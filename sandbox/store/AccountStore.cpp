#include "AccountStore.h"

#include "SandboxState.h"
#include "SandboxText.h"

#include "NSLog.h"

#include <atomic>
#include <random>

namespace {

using nlohmann::json;

std::atomic<double> g_codeLifetime{300.0};

} // namespace

void setVerificationCodeLifetime(double seconds)
{
    g_codeLifetime = seconds;
}

void AccountStore::seed(const json& data)
{
    if (!data.is_object())
        return;
    for (const auto& account : data.value("accounts", json::array()))
        addUser(account);
    for (const auto& identity : data.value("socialIdentities", json::array()))
        m_social.push_back(identity);
}

void AccountStore::changedRow(const char* table, const std::string& key)
{
    m_state.changed(kStoreName, table, key);
}

json* AccountStore::changing(json* user)
{
    if (user)
        changedRow("users", sandboxText(*user, "id"));
    return user;
}

void AccountStore::addUser(json account)
{
    m_userIndex[sandboxText(account, "id")] = m_users.size();
    m_users.push_back(std::move(account));
}

json* AccountStore::findUser(const std::function<bool(const json&)>& match)
{
    for (auto& user : m_users)
        if (match(user))
            return changing(&user);
    return nullptr;
}

json* AccountStore::userWithPhone(const std::string& phone, const std::string& role)
{
    return findUser([&](const json& user) {
        return sandboxText(user, "telephone") == phone && (role.empty() || sandboxText(user, "role") == role) &&
               !isContactNumberOnly(user);
    });
}

void AccountStore::keepAsContactNumber(const json& user)
{
    m_contactNumbers[sandboxText(user, "id")] = sandboxText(user, "telephone");
    changedRow("contactNumbers", sandboxText(user, "id"));
}

bool AccountStore::isContactNumberOnly(const json& user) const
{
    const auto contact = m_contactNumbers.find(sandboxText(user, "id"));
    return contact != m_contactNumbers.end() && contact->second == sandboxText(user, "telephone");
}

json* AccountStore::companyWithEmail(const std::string& email)
{
    return findUser(
        [&](const json& user) { return sandboxText(user, "role") == "3" && sandboxText(user, "email") == email; });
}

json* AccountStore::userWithId(const std::string& id)
{
    const auto found = m_userIndex.find(id);
    return found == m_userIndex.end() ? nullptr : changing(&m_users[found->second]);
}

json AccountStore::newAccount(const std::string& role)
{
    json account = {{"id", m_state.nextId()}, {"role", role}, {"status", "1"}};
    for (const char* key :
         {"telephone", "password", "nickname", "gender", "headimage", "email", "wechat", "qq", "weibo"})
        account[key] = "";
    account["availableintegral"] = "0";
    account["allintegral"] = "0";
    account["balance"] = "0.00";
    return account;
}

json& AccountStore::add(json account)
{
    addUser(std::move(account));
    return *changing(&m_users.back());
}

const char* AccountStore::socialField(const std::string& platform)
{
    if (platform == "0")
        return "wechat";
    if (platform == "1")
        return "qq";
    if (platform == "2")
        return "weibo";
    return nullptr;
}

void AccountStore::bindSocial(json& user, const std::string& platform, const std::string& openid)
{
    changedRow("social", sandboxText(user, "id") + "/" + platform);
    changing(&user);
    for (auto it = m_social.begin(); it != m_social.end();)
        it = sandboxText(*it, "userId") == sandboxText(user, "id") && sandboxText(*it, "platform") == platform
                 ? m_social.erase(it)
                 : it + 1;
    if (const char* field = socialField(platform))
        user[field] = openid;
    if (!openid.empty())
        m_social.push_back({{"platform", platform}, {"openid", openid}, {"userId", sandboxText(user, "id")}});
}

bool AccountStore::socialTakenByOther(const std::string& openid, const std::string& userId) const
{
    for (const auto& identity : m_social)
        if (sandboxText(identity, "openid") == openid && sandboxText(identity, "userId") != userId)
            return true;
    return false;
}

std::optional<std::string> AccountStore::checkCode(const std::string& target, const std::string& code)
{
    for (auto it = m_codes.begin(); it != m_codes.end(); ++it) {
        if (sandboxText(*it, "target") != target)
            continue;
        changedRow("codes", target);
        if (m_state.clock().now() - it->value("issued", 0.0) > g_codeLifetime.load()) {
            m_codes.erase(it);
            return std::string("验证码已过期，请重新获取");
        }
        if (sandboxText(*it, "code") != code) {
            // A code guessed at is void after a few wrong tries.
            const int tries = it->value("wrongTries", 0) + 1;
            if (tries >= kMostCodeTries) {
                m_codes.erase(it);
                return std::string("验证码错误次数过多，请重新获取");
            }
            (*it)["wrongTries"] = tries;
            return std::string("验证码错误");
        }
        return std::nullopt;
    }
    return std::string("请先获取验证码");
}

std::optional<std::string> AccountStore::useCode(const std::string& target, const std::string& code)
{
    auto refusal = checkCode(target, code);
    if (!refusal)
        dropCode(target);
    return refusal;
}

void AccountStore::issueCode(const std::string& target)
{
    static std::mt19937 random{std::random_device{}()};
    const std::string code = std::to_string(100000 + random() % 900000);
    dropCode(target);
    changedRow("codes", target);
    m_codes.push_back({{"target", target}, {"code", code}, {"issued", m_state.clock().now()}});
    NSLog("sandbox: verification code for " + target + ": " + code);
}

void AccountStore::dropCode(const std::string& target)
{
    changedRow("codes", target);
    for (auto it = m_codes.begin(); it != m_codes.end();)
        it = sandboxText(*it, "target") == target ? m_codes.erase(it) : it + 1;
}

std::string AccountStore::codeSentTo(const std::string& target) const
{
    for (const auto& entry : m_codes)
        if (sandboxText(entry, "target") == target)
            return sandboxText(entry, "code");
    return {};
}

void AccountStore::markVerified(const std::string& email)
{
    for (const auto& entry : m_verified)
        if (entry == email)
            return;
    changedRow("verified", email);
    m_verified.push_back(email);
}

bool AccountStore::takeVerified(const std::string& email)
{
    for (auto it = m_verified.begin(); it != m_verified.end(); ++it)
        if (*it == email) {
            changedRow("verified", email);
            m_verified.erase(it);
            dropCode(email);
            return true;
        }
    return false;
}

std::optional<std::string> AccountStore::checkPassword(const nlohmann::json& user, const std::string& password,
                                                       const std::string& address)
{
    const std::string stored = sandboxText(user, "password");
    if (stored.empty())
        return std::string("该账号未设置密码，请使用验证码登录");
    // Counted for the account from this address alone: a stranger's guesses lock out only the stranger.
    const std::string guessKey = sandboxText(user, "id") + " " + address;
    auto& guesses = m_passwordGuesses[guessKey];
    changedRow("passwordGuesses", guessKey);
    const double now = m_state.clock().now();
    if (now < guesses.lockedUntil)
        return std::string("密码错误次数过多，请15分钟后再试");
    if (stored != password) {
        if (++guesses.wrong >= kMostPasswordTries) {
            guesses = {0, now + kPasswordLockSeconds};
            return std::string("密码错误次数过多，请15分钟后再试");
        }
        return std::string("密码错误");
    }
    guesses = {};
    return std::nullopt;
}

void AccountStore::forgetPasswordGuesses(const std::string& userId)
{
    const std::string prefix = userId + " ";
    for (auto it = m_passwordGuesses.lower_bound(prefix);
         it != m_passwordGuesses.end() && it->first.rfind(prefix, 0) == 0;) {
        changedRow("passwordGuesses", it->first);
        it = m_passwordGuesses.erase(it);
    }
}

std::vector<SandboxTable> AccountStore::tables()
{
    return {
        {"users", "id", {"telephone"}}, {"social", "userId", {"openid"}},  {"codes", "", {}},
        {"verified", "", {}},           {"passwordGuesses", "", {}, true}, {"contactNumbers", "", {"telephone"}, true}};
}

std::string AccountStore::socialKey(const json& identity)
{
    return sandboxText(identity, "userId") + "/" + sandboxText(identity, "platform");
}

void AccountStore::eachRow(const std::string& table, const SandboxRowVisitor& visit) const
{
    if (table == "users")
        for (const auto& user : m_users)
            visit(sandboxText(user, "id"), user);
    if (table == "social")
        for (const auto& identity : m_social)
            visit(socialKey(identity), identity);
    if (table == "codes")
        for (const auto& code : m_codes)
            visit(sandboxText(code, "target"), code);
    if (table == "verified")
        for (const auto& email : m_verified)
            visit(email.get<std::string>(), {{"email", email}});
    if (table == "passwordGuesses")
        for (const auto& [userId, guess] : m_passwordGuesses)
            visit(userId, {{"wrong", guess.wrong}, {"lockedUntil", guess.lockedUntil}});
    if (table == "contactNumbers")
        for (const auto& [userId, telephone] : m_contactNumbers)
            visit(userId, {{"telephone", telephone}});
}

std::optional<json> AccountStore::row(const std::string& table, const std::string& key) const
{
    if (table == "users") {
        const auto found = m_userIndex.find(key);
        return found == m_userIndex.end() ? std::nullopt : std::optional(m_users[found->second]);
    }
    return sandboxRowAmong(*this, table, key);
}

void AccountStore::loadRow(const std::string& table, const std::string& key, json body)
{
    if (table == "users") {
        // A sign-in reads these as texts: a record of another shape is refused when read.
        if (!body.is_object() || sandboxText(body, "id") != key)
            throw std::runtime_error("an account is an object with its id");
        for (const char* field : {"telephone", "password", "role"})
            if (body.contains(field) && !body.at(field).is_string())
                throw std::runtime_error(std::string("an account's ") + field + " is a text");
        addUser(std::move(body));
    } else if (table == "social") {
        m_social.push_back(std::move(body));
    } else if (table == "codes") {
        m_codes.push_back(std::move(body));
    } else if (table == "verified") {
        m_verified.push_back(body.at("email").get<std::string>());
    } else if (table == "passwordGuesses") {
        m_passwordGuesses[key] = {body.at("wrong").get<int>(), body.at("lockedUntil").get<double>()};
    } else if (table == "contactNumbers") {
        m_contactNumbers[key] = body.at("telephone").get<std::string>();
    }
}

void AccountStore::load(const json& document)
{
    for (const auto& user : document.at("users"))
        addUser(user);
    m_social = document.at("social");
    m_codes = document.at("codes");
    m_verified = document.at("verified");
    m_passwordGuesses.clear();
    for (const auto& [userId, guess] : document.at("passwordGuesses").items())
        m_passwordGuesses[userId] = {guess.at("wrong").get<int>(), guess.at("lockedUntil").get<double>()};
    m_contactNumbers = document.at("contactNumbers").get<std::map<std::string, std::string>>();
}
