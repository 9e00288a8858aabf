#include "accounts/PushRegistration.h"

#include "PushKit.h"

// The push kit answers each change later with a code; sign-in does not wait for it.
namespace PushRegistration {

void setTagsAndAlias(const std::set<std::string>& tags, const std::string& alias)
{
    PushKit::shared().setTags(tags, alias, nullptr);
}

void setAlias(const std::string& alias)
{
    PushKit::shared().setAlias(alias, nullptr);
}

} // namespace PushRegistration
