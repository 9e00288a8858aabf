#pragma once

#include "SandboxRows.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class SandboxReadView;

class SandboxState;

// The accounts module's tables, each kept as rows (by the key named) and read on use: an account's rows
// when it is first looked up (by id, telephone number, e-mail address or social id, each indexed in
// the file), a code's when its target is first named:
//   users     one record per account (id), the profile fields plus "password" (its MD5 digest),
//             looked up by telephone number
//   emails    {email}: the address of each account that has one (id), in lower case, looked up by it
//   social    {platform, openid, userId}: social identities tied to accounts (userId/platform),
//             looked up by openid
//   codes     {target, code, issued}: the last code sent to a telephone number or e-mail address (target)
//   verified  e-mail addresses whose code was checked, waiting for the company registration (address)
//   passwordGuesses  {userId, wrong, lockedUntil} by "<user id> <address>"; contactNumbers by user id
class AccountStore {
public:
    explicit AccountStore(SandboxState& state) : m_state(state) {}

    // Its rows (see SandboxState::store).
    static constexpr const char* kStoreName = "accounts";
    static std::vector<SandboxTable> tables();
    void eachRow(const std::string& table, const SandboxRowVisitor& visit) const;
    std::optional<nlohmann::json> row(const std::string& table, const std::string& key) const;
    void loadRow(const std::string& table, const std::string& key, nlohmann::json body);

    // The sample accounts and social identities (data/accounts/accounts.json).
    void seed(const nlohmann::json& data);

    // --- accounts
    // Every account, each account's rows read first. For tools and tests; a request looks up the
    // accounts it names.
    nlohmann::json users();
    nlohmann::json* userWithPhone(const std::string& phone, const std::string& role);
    nlohmann::json* companyWithEmail(const std::string& email);
    // The accounts of any role with this e-mail address, whatever its letters' case; those with the
    // address as written first.
    std::vector<nlohmann::json*> usersWithEmail(const std::string& email);
    // The account of that id handed out for change: its rows are compared at the commit.
    nlohmann::json* userWithId(const std::string& id);
    // The account of that id, to be read only: nothing of it is marked as changed.
    const nlohmann::json* account(const std::string& id);
    // A new account of `role` with every profile field the server keeps, empty or zero, and approved
    // (a new company waits: its caller sets "status" "2"); not kept until added.
    nlohmann::json newAccount(const std::string& role);
    nlohmann::json& add(nlohmann::json account);
    // Keeps the user's telephone number as a contact number only (a company's, given without its
    // code): shown in the profile, but it stands for no account when a number is looked up.
    void keepAsContactNumber(const nlohmann::json& user);

    // --- social identities
    // The account of `role` that `openid` is tied to, if any.
    nlohmann::json* userWithSocial(const std::string& openid, const std::string& role);
    // Ties `openid` of `platform` to the user (an empty openid unties it).
    void bindSocial(nlohmann::json& user, const std::string& platform, const std::string& openid);
    bool socialTakenByOther(const std::string& openid, const std::string& userId);
    // The user's field of a platform ("wechat", "qq", "weibo"), or null for an unknown platform.
    static const char* socialField(const std::string& platform);

    // --- verification codes
    // Checks the code of `target`, typed from `address`, without using it up; the failure text, or
    // nothing when it holds. An expired code is dropped. Wrong tries are counted per code and address:
    // an address that tried kMostCodeTries wrong codes may try that code no more, while the owner's
    // address still may; the code is void only after kMostCodeGuesses wrong tries from all addresses,
    // so that no one guesses it with odds better than 1 in 1,000.
    std::optional<std::string> checkCode(const std::string& target, const std::string& code,
                                         const std::string& address);
    // Checks and uses up the code of `target`; the failure text, or nothing when it holds.
    std::optional<std::string> useCode(const std::string& target, const std::string& code, const std::string& address);
    // Sends (prints) the code of `target`: the one issued already while it lives, so that a request by
    // anyone never replaces the code its owner received; a fresh six-digit one otherwise.
    void issueCode(const std::string& target);
    void dropCode(const std::string& target);
    // The code last sent to `target`, empty when none waits.
    std::string codeSentTo(const std::string& target);

    // --- e-mail addresses checked for the company registration
    void markVerified(const std::string& email);
    // Whether the address was checked; uses up the check and its code.
    bool takeVerified(const std::string& email);

    // Whether `password`, sent from `address`, signs the user in: none for an account without a
    // password, and none from that address for kPasswordLockSeconds after kMostPasswordTries wrong
    // ones in a row from it; the refusal's text. Wrong guesses from elsewhere never refuse the owner's
    // address, and a sign-in by code is never refused by them. Past kFreePasswordFailures wrong ones
    // from all addresses together, a password for the account is checked only after a delay that
    // doubles with each further wrong one (up to kPasswordLockSeconds): it protects the account's
    // password and counts the wrong ones tried for it, so that more addresses guess no faster.
    std::optional<std::string> checkPassword(const nlohmann::json& user, const std::string& password,
                                             const std::string& address);

    // A new password starts without the wrong tries of the old one, from every address.
    void forgetPasswordGuesses(const std::string& userId);

    static constexpr int kMostPasswordTries = 5;
    static constexpr double kPasswordLockSeconds = 15 * 60;
    static constexpr int kFreePasswordFailures = 10;
    static constexpr int kMostCodeTries = 5;
    static constexpr int kMostCodeGuesses = 800;

    // Drops an account's rows (its record, social identities, password guesses and contact number),
    // or a telephone number's or address's code and check, from memory; they are read again when
    // next needed.
    void forgetRowsOf(const std::string& table, const std::string& key);

    // Throws for a row of one of its tables of the wrong shape.
    static void checkRow(const std::string& table, const std::string& key, const nlohmann::json& body);
    // An account as committed (see SandboxReadView); none when there is none of that id.
    static std::optional<nlohmann::json> committedUser(const SandboxReadView& view, const std::string& userId);

private:
    struct PasswordGuesses {
        int wrong = 0;
        double lockedUntil = 0;
    };

    bool isContactNumberOnly(const nlohmann::json& user) const;
    // A user handed out for change: its rows are compared at the commit.
    nlohmann::json* changing(nlohmann::json* user);
    void changedRow(const char* table, const std::string& key);
    static std::string socialKey(const nlohmann::json& identity);
    void addUser(nlohmann::json account);
    // Reads the rows of an account (its record, social identities, password guesses and contact
    // number) from the store file, once; all or none, so that a row that cannot be read fails each
    // request that needs the account.
    void readAccount(const std::string& userId);
    // Reads the accounts whose rows of `table` hold `lookup` as their looked-up value.
    void readAccountsWith(const char* table, const std::string& lookup);
    // Reads the code and the check of a telephone number or address, once.
    void readTarget(const std::string& target);
    // The first read account that `match` accepts, handed out for change.
    nlohmann::json* findUser(const std::function<bool(const nlohmann::json&)>& match);

    SandboxState& m_state;
    std::map<std::string, PasswordGuesses> m_passwordGuesses; // by "<user id> <address>"
    std::map<std::string, std::string> m_contactNumbers;      // user id to its telephone, unproven
    std::map<std::string, nlohmann::json> m_users;            // the accounts read, by id
    std::map<std::string, nlohmann::json> m_social;           // by "<user id>/<platform>"
    std::map<std::string, nlohmann::json> m_codes;            // by target
    std::set<std::string> m_verified;
    std::set<std::string> m_readUsers;   // accounts whose rows were read (or made here)
    std::set<std::string> m_readTargets; // telephone numbers and addresses whose code was read
};

// How long a verification code stays valid, in seconds (300 unless a test shortens it).
void setVerificationCodeLifetime(double seconds);
