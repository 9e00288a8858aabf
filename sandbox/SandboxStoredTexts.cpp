/*
 * Checks the texts of a request before its handler runs. A route lists its fields with the kind of
 * text each holds; the wrapped handler looks at them in that order and answers with the first
 * refusal, or passes the request on untouched. Length limits come partly from the shared
 * validation rules and partly from the constants here.
 */
#include "SandboxStoredTexts.h"

#include "SandboxText.h"
#include "SandboxValidation.h"

#include <utility>

namespace SandboxStoredTexts {

namespace {

constexpr size_t kMostMailingCharacters = 256;
constexpr size_t kMostLineCharacters = 100;
constexpr size_t kMostPictureAddressCharacters = 1024;

bool isPictureAddress(const std::string& text)
{
    const bool web = text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
    return web && text.find(' ') == std::string::npos &&
           SandboxValidation::isKeptText(text, kMostPictureAddressCharacters);
}

// Whether the text holds its kind's rule; the refusal's text otherwise.
std::optional<std::string> kindRefusal(Kind kind, const std::string& text)
{
    using SandboxValidation::isKeptText;
    // There is no default case, so a compiler can warn when a new kind is left out; a value
    // outside the list would pass at the end.
    switch (kind) {
    case Kind::Name:
        return isKeptText(text, SandboxValidation::kMostNameCharacters) ? std::nullopt
                                                                        : std::optional<std::string>("姓名格式不正确");
    case Kind::Nickname:
        return isKeptText(text, SandboxValidation::kMostNicknameCharacters)
                   ? std::nullopt
                   : std::optional<std::string>("昵称格式不正确");
    case Kind::Mobile:
        return sandboxIsMobile(text) ? std::nullopt : std::optional<std::string>("手机号格式不正确");
    case Kind::Email:
        return sandboxIsEmail(text) ? std::nullopt : std::optional<std::string>("邮箱格式不正确");
    case Kind::Address:
        return isKeptText(text, SandboxValidation::kMostAddressCharacters)
                   ? std::nullopt
                   : std::optional<std::string>("地址格式不正确");
    case Kind::Mailing:
        return isKeptText(text, kMostMailingCharacters) ? std::nullopt : std::optional<std::string>("地址格式不正确");
    case Kind::Place:
        return isKeptText(text, SandboxValidation::kMostPlaceCharacters) ? std::nullopt
                                                                         : std::optional<std::string>("地址格式不正确");
    // Checked only as a short plain text within the name limit, not as an identity card number.
    case Kind::Number:
        return isKeptText(text, SandboxValidation::kMostNameCharacters)
                   ? std::nullopt
                   : std::optional<std::string>("证件号码格式不正确");
    case Kind::Line:
        return isKeptText(text, kMostLineCharacters) ? std::nullopt : std::optional<std::string>("填写内容格式不正确");
    case Kind::Picture:
        return isPictureAddress(text) ? std::nullopt : std::optional<std::string>("图片地址不正确");
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> refusal(const SandboxRequest& request, const std::vector<Field>& fields)
{
    for (const auto& field : fields) {
        const std::string text = request.param(field.key);
        // An empty value passes whatever its kind, so a handler that requires the field must check
        // for it itself.
        if (text.empty())
            continue;
        if (auto refused = kindRefusal(field.kind, text))
            return refused;
    }
    return std::nullopt;
}

// The returned handler owns the fields and the inner handler, so it can outlive this call. On a
// refusal the inner handler is not run and the state stays unchanged.
SandboxServer::SignedHandler checked(std::vector<Field> fields, SandboxServer::SignedHandler handler)
{
    return
        [fields = std::move(fields), handler = std::move(handler)](const SandboxRequest& request, SandboxState& state) {
            if (auto refused = refusal(request, fields))
                return SandboxReply::failure("1", *refused);
            return handler(request, state);
        };
}

} // namespace SandboxStoredTexts
