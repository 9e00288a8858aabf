/*
 * Checks the request fields a route lists, each by the rule of its kind, and puts names and
 * certificate numbers into their kept form before the route's handler sees them. The wrapper works
 * in two stages: the outer call has only the request, tests the fields and builds the rewritten
 * copy, and the function it returns runs later with the state, where it answers the refusal or
 * calls the handler. The rules sit in one table, so a route gives only each field's key and kind.
 */
#include "SandboxStoredTexts.h"

#include "SandboxPersonNames.h"
#include "SandboxText.h"
#include "SandboxValidation.h"

#include <memory>
#include <utility>

namespace SandboxStoredTexts {

namespace {

constexpr size_t kMostMailingCharacters = 256;
constexpr size_t kMostLineCharacters = 100;
constexpr size_t kMostPictureAddressCharacters = 1024;

bool isPictureAddress(const std::string& text)
{
    const bool web = text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
    // The space has its own test because isKeptText accepts spaces inside a text.
    return web && text.find(' ') == std::string::npos &&
           SandboxValidation::isKeptText(text, kMostPictureAddressCharacters);
}

// The limit is a template argument because the table holds plain function pointers, which cannot
// carry a captured number.
template <size_t kMost> bool isKeptUpTo(const std::string& text)
{
    return SandboxValidation::isKeptText(text, kMost);
}

struct KindRule {
    Kind kind;
    bool (*holds)(const std::string&);
    const char* refusal;
};

// Each kind's rule and the text that refuses a field breaking it.
constexpr KindRule kKindRules[] = {
    {Kind::Name, isKeptUpTo<SandboxValidation::kMostNameCharacters>, "姓名格式不正确"},
    {Kind::Holder, isKeptUpTo<SandboxValidation::kMostCompanyNameCharacters>, "姓名格式不正确"},
    {Kind::Certificate, isKeptUpTo<SandboxValidation::kMostNameCharacters>, "证件号码格式不正确"},
    {Kind::Nickname, isKeptUpTo<SandboxValidation::kMostNicknameCharacters>, "昵称格式不正确"},
    {Kind::Mobile, sandboxIsMobile, "手机号格式不正确"},
    {Kind::Email, sandboxIsEmail, "邮箱格式不正确"},
    {Kind::Address, isKeptUpTo<SandboxValidation::kMostAddressCharacters>, "地址格式不正确"},
    {Kind::Mailing, isKeptUpTo<kMostMailingCharacters>, "地址格式不正确"},
    {Kind::Place, isKeptUpTo<SandboxValidation::kMostPlaceCharacters>, "地址格式不正确"},
    {Kind::Number, isKeptUpTo<SandboxValidation::kMostNameCharacters>, "证件号码格式不正确"},
    {Kind::Line, isKeptUpTo<kMostLineCharacters>, "填写内容格式不正确"},
    {Kind::Picture, isPictureAddress, "图片地址不正确"},
};

std::optional<std::string> kindRefusal(Kind kind, const std::string& text)
{
    for (const auto& rule : kKindRules)
        if (rule.kind == kind)
            return rule.holds(text) ? std::nullopt : std::optional<std::string>(rule.refusal);
    // A kind without a row would pass with no check, so a new Kind needs its row in the table.
    return std::nullopt;
}

// The request with each name and certificate number in the form it is kept in.
SandboxRequest inKeptForms(const SandboxRequest& request, const std::vector<Field>& fields)
{
    SandboxRequest kept = request;
    for (const auto& field : fields) {
        // A field that was not sent stays absent, so a handler asking hasParam still sees what the
        // caller sent.
        if (!request.hasParam(field.key))
            continue;
        const std::string text = request.param(field.key);
        if (field.kind == Kind::Name || field.kind == Kind::Holder)
            kept.parameters[field.key] = SandboxPersonNames::keptName(text);
        else if (field.kind == Kind::Certificate)
            kept.parameters[field.key] = SandboxPersonNames::keptNumber(text);
    }
    return kept;
}

} // namespace

std::optional<std::string> refusal(const SandboxRequest& request, const std::vector<Field>& fields)
{
    for (const auto& field : fields) {
        const std::string text = request.param(field.key);
        if (text.empty())
            continue;
        if (auto refused = kindRefusal(field.kind, text))
            return refused;
    }
    return std::nullopt;
}

SandboxServer::StagedHandler checked(std::vector<Field> fields, SandboxServer::SignedHandler handler)
{
    return [fields = std::move(fields),
            handler = std::make_shared<const SandboxServer::SignedHandler>(std::move(handler))](
               std::shared_ptr<const SandboxRequest> request) -> SandboxCalls::HeldHandler {
        if (auto refused = refusal(*request, fields))
            return [refused = std::move(*refused)](SandboxState&) { return SandboxReply::failure("1", refused); };
        auto kept = std::make_shared<const SandboxRequest>(inKeptForms(*request, fields));
        // The handler and the rewritten request are held by shared pointers, since this stage runs
        // after the outer call has returned.
        return [handler, kept = std::move(kept)](SandboxState& state) { return (*handler)(*kept, state); };
    };
}

} // namespace SandboxStoredTexts
