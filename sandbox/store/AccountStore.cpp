/*
 * Keeps accounts, social identities, codes and password guesses in maps that fill from the state
 * piece by piece: an account's rows when it is first looked up, a target's code and check when
 * that target is first named. A lookup by value asks the state which accounts hold it, reads
 * those, then searches the maps. Callers change accounts in place through pointers into m_users,
 * so rows are reported to the state by table and key as they are handed out. Rows leave through
 * eachRow and row and come in through loadRow. The marks in m_readUsers and m_readTargets must
 * agree with the maps, since a marked id is not read again until forgetRowsOf removes its mark.
 */
#include "AccountStore.h"

#include "SandboxReadView.h"
#include "SandboxState.h"
#include "SandboxText.h"

#include "NSLog.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <random>
#include <tuple>

namespace {

using nlohmann::json;

// In seconds, and shared by the stores of the process; atomic so that one thread may set it while
// another checks a code.
std::atomic<double> g_codeLifetime{300.0};

// An e-mail address as it is compared and looked up: its letters in lower case, so that one mailbox
// is one address however its letters are written.
std::string foldedEmail(const std::string& email)
{
    std::string folded = email;
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}

} // namespace

// Takes effect at once for codes already sent: a code keeps its time of issue, not its end, and
// its age is compared with this value at each check.
void setVerificationCodeLifetime(double seconds)
{
    g_codeLifetime = seconds;
}

// Fills the maps without reporting a change to the state. A missing list counts as empty, and a
// later entry with the same id, or the same user and platform, replaces the earlier one.
void AccountStore::seed(const json& data)
{
    if (!data.is_object())
        return;
    for (const auto& account : data.value("accounts", json::array()))
        addUser(account);
    for (const auto& identity : data.value("socialIdentities", json::array()))
        m_social[socialKey(identity)] = identity;
}

void AccountStore::changedRow(const char* table, const std::string& key)
{
    m_state.changed(kStoreName, table, key);
}

// Marks the rows before anything has changed, because the caller writes through the returned
// pointer and the store does not see that write. The "emails" row is worked out from the account,
// so it is marked along with it. Null passes through, which lets a failed lookup be handed on
// directly.
json* AccountStore::changing(json* user)
{
    if (user) {
        const std::string id = sandboxText(*user, "id");
        changedRow("users", id);
        changedRow("emails", id);
    }
    return user;
}

// Replaces an account of the same id. The read mark keeps a later readAccount from loading stored
// rows over the account placed here.
void AccountStore::addUser(json account)
{
    // Copied out first, as the account is moved away below.
    std::string id = sandboxText(account, "id");
    m_readUsers.insert(id);
    m_users[std::move(id)] = std::move(account);
}

// Works in two passes, collecting and checking the rows and then loading them. A bad row throws in
// the first pass, with the maps and the read mark untouched, so the next request tries again
// instead of working with half an account.
void AccountStore::readAccount(const std::string& userId)
{
    if (userId.empty() || m_readUsers.count(userId))
        return;
    // Taken in only once every row of the account is read.
    std::vector<std::tuple<const char*, std::string, json>> rows;
    // "emails" is left out because row works it out from the account itself.
    for (const char* table : {"users", "social", "passwordGuesses", "contactNumbers"})
        m_state.readRowsOf(kStoreName, table, userId, [&](const std::string& key, const json& body) {
            checkRow(table, key, body);
            // checkRow ties the record to its key; this ties it to the id asked for. Otherwise the
            // account would be loaded under one id and marked as read under another.
            if (std::string(table) == "users" && sandboxText(body, "id") != userId)
                throw std::runtime_error("an account is kept under its own id");
            rows.emplace_back(table, key, body);
        });
    for (auto& [table, key, body] : rows)
        loadRow(table, key, std::move(body));
    // Set even when no record was found, so an unknown id is asked of the state once.
    m_readUsers.insert(userId);
}

// Only brings accounts into memory. Callers still compare the values themselves, because m_users
// also holds accounts read for other reasons or changed since they were read.
void AccountStore::readAccountsWith(const char* table, const std::string& lookup)
{
    // New accounts start with an empty telephone and e-mail address, so an empty value would
    // single out nobody.
    if (lookup.empty())
        return;
    for (const auto& userId : m_state.usersWithLookup(kStoreName, table, lookup))
        readAccount(userId);
}

// Reads code and check together under one mark, in the same two passes as readAccount.
void AccountStore::readTarget(const std::string& target)
{
    if (m_readTargets.count(target))
        return;
    std::vector<std::tuple<const char*, std::string, json>> rows;
    for (const char* table : {"codes", "verified"})
        m_state.readRowsOf(kStoreName, table, target, [&](const std::string& key, const json& body) {
            checkRow(table, key, body);
            rows.emplace_back(table, key, body);
        });
    for (auto& [table, key, body] : rows)
        loadRow(table, key, std::move(body));
    // loadRow sets the mark for a row it takes in; this covers a target that has no rows.
    m_readTargets.insert(target);
}

// Returns copies, so changing the result does not change the store. The list is built from m_users
// and not from the ids read, which includes accounts added here.
json AccountStore::users()
{
    for (const auto& userId : m_state.usersOf(kStoreName, "users"))
        readAccount(userId);
    json every = json::array();
    for (const auto& [id, user] : m_users)
        every.push_back(user);
    return every;
}

// Searches only what is in memory, so the caller reads the candidates first. Accounts come in the
// order of their ids as text ("10" before "9"), and the first match wins.
json* AccountStore::findUser(const std::function<bool(const json&)>& match)
{
    for (auto& [id, user] : m_users)
        if (match(user))
            return changing(&user);
    return nullptr;
}

// An empty role accepts an account of any role.
json* AccountStore::userWithPhone(const std::string& phone, const std::string& role)
{
    readAccountsWith("users", phone);
    return findUser([&](const json& user) {
        return sandboxKeyIs(user, "telephone", phone) && (role.empty() || sandboxKeyIs(user, "role", role)) &&
               !isContactNumberOnly(user);
    });
}

void AccountStore::keepAsContactNumber(const json& user)
{
    m_contactNumbers[sandboxText(user, "id")] = sandboxText(user, "telephone");
    changedRow("contactNumbers", sandboxText(user, "id"));
}

// Compares the number kept with the present one, so the mark lapses when the telephone changes:
// with 111 kept and 222 now in the profile, the account is found by its number again.
bool AccountStore::isContactNumberOnly(const json& user) const
{
    const auto contact = m_contactNumbers.find(sandboxText(user, "id"));
    return contact != m_contactNumbers.end() && contact->second == sandboxText(user, "telephone");
}

// Marks each account it returns as changed. The pointers lead into a std::map, so they stay good
// while other accounts are read or added, and end when forgetRowsOf erases their account.
std::vector<json*> AccountStore::usersWithEmail(const std::string& email)
{
    std::vector<json*> found;
    if (email.empty())
        return found;
    const std::string folded = foldedEmail(email);
    readAccountsWith("emails", folded);
    for (auto& [id, user] : m_users)
        if (foldedEmail(sandboxText(user, "email")) == folded)
            found.push_back(changing(&user));
    // The address as written first: accounts made before addresses were compared so each sign in
    // as their own.
    std::stable_partition(found.begin(), found.end(),
                          [&](const json* user) { return sandboxKeyIs(*user, "email", email); });
    return found;
}

// Exact spellings come first in the list searched, so where two accounts of role "3" differ only
// in the case of their address, the one written as asked is returned.
json* AccountStore::companyWithEmail(const std::string& email)
{
    for (json* user : usersWithEmail(email))
        if (sandboxKeyIs(*user, "role", "3"))
            return user;
    return nullptr;
}

json* AccountStore::userWithId(const std::string& id)
{
    readAccount(id);
    const auto found = m_users.find(id);
    return found == m_users.end() ? nullptr : changing(&found->second);
}

// The pointer leads into m_users: it shows later changes to the account and must not be kept past
// forgetRowsOf.
const json* AccountStore::account(const std::string& id)
{
    readAccount(id);
    const auto found = m_users.find(id);
    return found == m_users.end() ? nullptr : &found->second;
}

// Takes an id from the state even if the account is then not added. Amounts are texts, as the
// other fields are.
json AccountStore::newAccount(const std::string& role)
{
    json account = {{"id", m_state.nextId()}, {"role", role}, {"status", "1"}};
    // Set to empty texts and not to null, since checkRow refuses a telephone, password or email
    // that is present but not a text.
    for (const char* key :
         {"telephone", "password", "nickname", "gender", "headimage", "email", "wechat", "qq", "weibo"})
        account[key] = "";
    account["availableintegral"] = "0";
    account["allintegral"] = "0";
    account["balance"] = "0.00";
    return account;
}

// Unlike addUser, which also takes in stored rows, this marks the account as changed. The
// reference is to the kept account, not to the argument.
json& AccountStore::add(json account)
{
    const std::string id = sandboxText(account, "id");
    addUser(std::move(account));
    return *changing(&m_users.at(id));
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

// One openid may be tied to several accounts, so the search goes on past an account of another
// role, and past an identity whose account is not in memory.
json* AccountStore::userWithSocial(const std::string& openid, const std::string& role)
{
    readAccountsWith("social", openid);
    for (const auto& [key, identity] : m_social) {
        if (!sandboxKeyIs(identity, "openid", openid))
            continue;
        const auto user = m_users.find(sandboxText(identity, "userId"));
        if (user != m_users.end() && sandboxKeyIs(user->second, "role", role))
            return changing(&user->second);
    }
    return nullptr;
}

// A user has one identity per platform, so a new openid replaces the old. Whether another account
// holds the openid is not asked here; socialTakenByOther answers that.
void AccountStore::bindSocial(json& user, const std::string& platform, const std::string& openid)
{
    const std::string userId = sandboxText(user, "id");
    const std::string key = userId + "/" + platform;
    changedRow("social", key);
    changing(&user);
    // Erased in either case, so that an empty openid leaves no row under the marked key.
    m_social.erase(key);
    // An unknown platform has no profile field; its identity is kept all the same.
    if (const char* field = socialField(platform))
        user[field] = openid;
    if (!openid.empty())
        m_social[key] = {{"platform", platform}, {"openid", openid}, {"userId", userId}};
}

// Looks at accounts of all roles, unlike userWithSocial. The user's own tie does not count, so
// binding the same openid again is possible.
bool AccountStore::socialTakenByOther(const std::string& openid, const std::string& userId)
{
    readAccountsWith("social", openid);
    for (const auto& [key, identity] : m_social)
        if (sandboxKeyIs(identity, "openid", openid) && !sandboxKeyIs(identity, "userId", userId))
            return true;
    return false;
}

// Refuses in this order: no code, code expired, no tries left for the address, wrong code. As
// tries are looked at before the code, an address that has used them up is refused even with the
// right one.
std::optional<std::string> AccountStore::checkCode(const std::string& target, const std::string& code,
                                                   const std::string& address)
{
    readTarget(target);
    const auto it = m_codes.find(target);
    if (it == m_codes.end())
        return std::string("请先获取验证码");
    // Marked before the branches because nearly each of them alters the record; even a right code
    // may gain an empty "wrongFrom".
    changedRow("codes", target);
    json& sent = it->second;
    // A code exactly as old as the lifetime still holds, which matches the test in issueCode. A
    // record without "issued" counts as issued at time 0.
    if (m_state.clock().now() - sent.value("issued", 0.0) > g_codeLifetime.load()) {
        m_codes.erase(it);
        return std::string("验证码已过期，请重新获取");
    }
    // A fresh code has no "wrongFrom"; operator[] adds it as null, and the next step makes it an
    // object.
    json& wrongFrom = sent["wrongFrom"];
    if (!wrongFrom.is_object())
        wrongFrom = json::object();
    const int triedHere = wrongFrom.value(address, 0);
    if (triedHere >= kMostCodeTries)
        return std::string("验证码错误次数过多，请重新获取");
    if (sandboxText(sent, "code") != code) {
        // With five tries allowed, the fifth wrong code (4 + 1) already gets the text for too
        // many. A sixth is stopped above and adds to neither count.
        wrongFrom[address] = triedHere + 1;
        // The total over all addresses: 800 guesses among 900,000 codes are odds of 1 in 1,125,
        // and at five tries each they take 160 addresses.
        const int wrong = sent.value("wrong", 0) + 1;
        sent["wrong"] = wrong;
        // Guessed at from so many addresses that its odds would grow: void for everyone.
        if (wrong >= kMostCodeGuesses) {
            m_codes.erase(it);
            return std::string("验证码错误次数过多，请重新获取");
        }
        return std::string(triedHere + 1 >= kMostCodeTries ? "验证码错误次数过多，请重新获取" : "验证码错误");
    }
    return std::nullopt;
}

// A refused code stays, together with its counts of wrong tries, unless checkCode itself dropped
// it.
std::optional<std::string> AccountStore::useCode(const std::string& target, const std::string& code,
                                                 const std::string& address)
{
    auto refusal = checkCode(target, code, address);
    if (!refusal)
        dropCode(target);
    return refusal;
}

void AccountStore::issueCode(const std::string& target)
{
    static std::mt19937 random{std::random_device{}()};
    readTarget(target);
    const auto live = m_codes.find(target);
    // A living code is repeated with its time of issue and its wrong tries unchanged. Asked for
    // again after 200 of 300 seconds, it has 100 left, and an address without tries gains none.
    if (live != m_codes.end() && m_state.clock().now() - live->second.value("issued", 0.0) <= g_codeLifetime.load()) {
        NSLog("sandbox: verification code for " + target + ": " + sandboxText(live->second, "code"));
        return;
    }
    // The remainder runs from 0 to 899999, so the code lies between 100000 and 999999 and has six
    // digits without a leading zero.
    const std::string code = std::to_string(100000 + random() % 900000);
    // Erases the record that live points to, so live must not be used from here on.
    dropCode(target);
    changedRow("codes", target);
    m_codes[target] = {{"target", target}, {"code", code}, {"issued", m_state.clock().now()}};
    NSLog("sandbox: verification code for " + target + ": " + code);
}

// Reads the target first; otherwise a stored code would be loaded after the erase and hold again.
void AccountStore::dropCode(const std::string& target)
{
    readTarget(target);
    changedRow("codes", target);
    m_codes.erase(target);
}

// Does not look at the code's age: one past its lifetime is returned until checkCode or issueCode
// removes it.
std::string AccountStore::codeSentTo(const std::string& target)
{
    readTarget(target);
    const auto found = m_codes.find(target);
    return found == m_codes.end() ? std::string() : sandboxText(found->second, "code");
}

// The address is kept as written, without folding its case, so takeVerified must be given the same
// spelling. Marking it a second time changes no row.
void AccountStore::markVerified(const std::string& email)
{
    readTarget(email);
    if (m_verified.insert(email).second)
        changedRow("verified", email);
}

// A check serves once: the second call finds nothing to erase and returns false.
bool AccountStore::takeVerified(const std::string& email)
{
    readTarget(email);
    if (!m_verified.erase(email))
        return false;
    changedRow("verified", email);
    dropCode(email);
    return true;
}

// The user must come from a lookup in this store, so that its earlier guesses are loaded;
// otherwise counting would start at zero. Both locks are tested before the password, so a right
// one is refused during a lock, and a refusal by a lock counts as no guess and does not lengthen
// it.
std::optional<std::string> AccountStore::checkPassword(const nlohmann::json& user, const std::string& password,
                                                       const std::string& address)
{
    const std::string stored = sandboxText(user, "password");
    if (stored.empty())
        return std::string("该账号未设置密码，请使用验证码登录");
    // Counted for the account from this address alone: a stranger's guesses lock out only the stranger.
    const std::string guessKey = sandboxText(user, "id") + " " + address;
    // And for the account from every address together, which slows guessing for that account only.
    const std::string accountKey = sandboxText(user, "id") + " *";
    // operator[] adds a missing entry with nothing counted. Both references stay valid, since
    // adding to a std::map moves no other entry.
    auto& guesses = m_passwordGuesses[guessKey];
    auto& everywhere = m_passwordGuesses[accountKey];
    changedRow("passwordGuesses", guessKey);
    changedRow("passwordGuesses", accountKey);
    const double now = m_state.clock().now();
    if (now < guesses.lockedUntil)
        return std::string("密码错误次数过多，请15分钟后再试");
    // A quiet hour since the last wrong one starts the account afresh.
    if (now - everywhere.lockedUntil > 3600)
        everywhere = {};
    if (now < everywhere.lockedUntil)
        return std::string("尝试次数过多，请稍后再试");
    if (stored != password) {
        ++everywhere.wrong;
        const int past = everywhere.wrong - kFreePasswordFailures;
        // Up to the tenth wrong one this is the present time, which locks nothing but dates the
        // guess for the quiet hour above. After that the wait is 2 to the power of past seconds: 2
        // for the 11th, 4 for the 12th, 512 for the 19th, and 900 from the 20th on, where 1024
        // would pass the limit. The inner minimum keeps the exponent small.
        everywhere.lockedUntil =
            past > 0 ? now + std::min(kPasswordLockSeconds, std::ldexp(1.0, std::min(past, 20))) : now;
        if (++guesses.wrong >= kMostPasswordTries) {
            // The count returns to zero with the lock, so the address has five new tries when it
            // ends. The total for the account keeps running.
            guesses = {0, now + kPasswordLockSeconds};
            return std::string("密码错误次数过多，请15分钟后再试");
        }
        return std::string("密码错误");
    }
    // A right password clears this address and the account's total; counts of other addresses
    // stay.
    guesses = {};
    everywhere = {};
    return std::nullopt;
}

// Keys with the same beginning stand together in the sorted map, so the walk starts at the first
// and stops at the first that differs. The space ends the id, which keeps user 1 from clearing
// user 12. The total under "*" goes too.
void AccountStore::forgetPasswordGuesses(const std::string& userId)
{
    readAccount(userId);
    const std::string prefix = userId + " ";
    for (auto it = m_passwordGuesses.lower_bound(prefix);
         it != m_passwordGuesses.end() && it->first.rfind(prefix, 0) == 0;) {
        // Reported before the erase, which destroys the key.
        changedRow("passwordGuesses", it->first);
        it = m_passwordGuesses.erase(it);
    }
}

// These names are the ones the row methods below branch on, so a new table needs its branch in
// each of them. "emails" has none in checkRow and loadRow, being worked out from "users".
std::vector<SandboxTable> AccountStore::tables()
{
    return {{"users", "id", {"telephone"}, false, true},
            {"emails", "", {"email"}, true, true},
            {"social", "userId", {"openid"}, false, true},
            {"codes", "", {}, true, true},
            {"verified", "", {}, true, true},
            {"passwordGuesses", "userId", {}, false, true},
            {"contactNumbers", "", {"telephone"}, true, true}};
}

// Must give the same key as bindSocial ("7/1" for user 7 and platform 1), or one pair could have
// two identities.
std::string AccountStore::socialKey(const json& identity)
{
    return sandboxText(identity, "userId") + "/" + sandboxText(identity, "platform");
}

namespace {

// The user id a password guess's key "<user id> <address>" begins with.
std::string guessUser(const std::string& key)
{
    // Without a space, find returns npos and the whole key is taken.
    return key.substr(0, key.find(' '));
}

// Used by eachRow and row alike, so that both give the same record; the user id comes from the key
// because PasswordGuesses does not hold it.
json guessRow(const std::string& key, int wrong, double lockedUntil)
{
    return {{"userId", guessUser(key)}, {"wrong", wrong}, {"lockedUntil", lockedUntil}};
}

} // namespace

// Visits what is in memory and reads nothing in. Key and body must be those that row gives for the
// same record.
void AccountStore::eachRow(const std::string& table, const SandboxRowVisitor& visit) const
{
    if (table == "users")
        for (const auto& [id, user] : m_users)
            visit(id, user);
    // Accounts without an address are skipped, as row gives nothing for them.
    if (table == "emails")
        for (const auto& [id, user] : m_users)
            if (auto email = row("emails", id))
                visit(id, *email);
    if (table == "social")
        for (const auto& [key, identity] : m_social)
            visit(key, identity);
    if (table == "codes")
        for (const auto& [target, code] : m_codes)
            visit(target, code);
    if (table == "verified")
        for (const auto& email : m_verified)
            visit(email, {{"email", email}});
    if (table == "passwordGuesses")
        for (const auto& [key, guess] : m_passwordGuesses)
            visit(key, guessRow(key, guess.wrong, guess.lockedUntil));
    if (table == "contactNumbers")
        for (const auto& [userId, telephone] : m_contactNumbers)
            visit(userId, {{"telephone", telephone}});
}

// No value means that no such row is in memory, which is also the answer for a row that was marked
// and then erased.
std::optional<json> AccountStore::row(const std::string& table, const std::string& key) const
{
    if (table == "users" || table == "emails") {
        const auto found = m_users.find(key);
        if (found == m_users.end())
            return std::nullopt;
        if (table == "users")
            return found->second;
        // An account whose address was emptied still has its "users" row but no "emails" row.
        const std::string email = foldedEmail(sandboxText(found->second, "email"));
        return email.empty() ? std::nullopt : std::optional<json>(json{{"email", email}});
    }
    if (table == "social") {
        const auto found = m_social.find(key);
        return found == m_social.end() ? std::nullopt : std::optional(found->second);
    }
    if (table == "codes") {
        const auto found = m_codes.find(key);
        return found == m_codes.end() ? std::nullopt : std::optional(found->second);
    }
    if (table == "verified")
        return m_verified.count(key) ? std::optional<json>(json{{"email", key}}) : std::nullopt;
    if (table == "passwordGuesses") {
        const auto found = m_passwordGuesses.find(key);
        return found == m_passwordGuesses.end()
                   ? std::nullopt
                   : std::optional(guessRow(key, found->second.wrong, found->second.lockedUntil));
    }
    if (table == "contactNumbers") {
        const auto found = m_contactNumbers.find(key);
        return found == m_contactNumbers.end() ? std::nullopt : std::optional<json>(json{{"telephone", found->second}});
    }
    return std::nullopt;
}

// Touches no map, so it serves rows being loaded and committed ones alike. Fields may be absent,
// but those named must be texts when present. For the last three tables the values are fetched
// only for the exception that at or get throws on a missing field or a wrong type.
void AccountStore::checkRow(const std::string& table, const std::string& key, const json& body)
{
    // A sign-in reads these as texts: a record of another shape is refused when read.
    if (table == "users") {
        if (!body.is_object() || sandboxText(body, "id") != key)
            throw std::runtime_error("an account is an object with its id");
        for (const char* field : {"telephone", "password", "role", "email"})
            if (body.contains(field) && !body.at(field).is_string())
                throw std::runtime_error(std::string("an account's ") + field + " is a text");
    } else if (table == "social") {
        if (!body.is_object() || !body.contains("openid") || !body.at("openid").is_string())
            throw std::runtime_error("a social identity is an object with its openid");
    } else if (table == "codes") {
        if (!body.is_object() || sandboxText(body, "target") != key)
            throw std::runtime_error("a code is an object with its target");
    } else if (table == "verified") {
        (void)body.at("email").get<std::string>();
    } else if (table == "passwordGuesses") {
        (void)body.at("wrong").get<int>();
        (void)body.at("lockedUntil").get<double>();
    } else if (table == "contactNumbers") {
        (void)body.at("telephone").get<std::string>();
    }
}

// The key is a target for "codes" and "verified" and a user id for the other tables. Read marks go
// together with the rows, since a mark left behind would make the record look absent. Pointers
// handed out to the account end here.
void AccountStore::forgetRowsOf(const std::string& table, const std::string& key)
{
    const auto eraseFrom = [](auto& rows, const std::string& prefix) {
        for (auto it = rows.lower_bound(prefix); it != rows.end() && it->first.rfind(prefix, 0) == 0;)
            it = rows.erase(it);
    };
    // Either table drops both records, because readTarget reads both under a single mark.
    if (table == "codes" || table == "verified") {
        m_codes.erase(key);
        m_verified.erase(key);
        m_readTargets.erase(key);
    } else if (m_readUsers.erase(key)) {
        m_users.erase(key);
        m_contactNumbers.erase(key);
        // The separator ends the id, so forgetting user 1 leaves the identities of user 12.
        eraseFrom(m_social, key + "/");
        eraseFrom(m_passwordGuesses, key + " ");
    }
}

// Checks before it changes a map and reports no change, as the row comes from the store. Records
// and codes set their read marks here; social identities, guesses and contact numbers leave the
// mark to readAccount.
void AccountStore::loadRow(const std::string& table, const std::string& key, json body)
{
    checkRow(table, key, body);
    if (table == "users") {
        addUser(std::move(body));
    } else if (table == "social") {
        m_social[key] = std::move(body);
    } else if (table == "codes") {
        m_readTargets.insert(key);
        m_codes[key] = std::move(body);
    } else if (table == "verified") {
        m_readTargets.insert(key);
        m_verified.insert(body.at("email").get<std::string>());
    } else if (table == "passwordGuesses") {
        m_passwordGuesses[key] = {body.at("wrong").get<int>(), body.at("lockedUntil").get<double>()};
    } else if (table == "contactNumbers") {
        m_contactNumbers[key] = body.at("telephone").get<std::string>();
    }
}

// Asks the view alone and none of the maps, so changes made here but not committed do not show.
// The record goes through the same check as a loaded one.
std::optional<json> AccountStore::committedUser(const SandboxReadView& view, const std::string& userId)
{
    return view.row(kStoreName, "users", userId,
                    [](const std::string& key, const json& body) { checkRow("users", key, body); });
}
