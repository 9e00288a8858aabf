#include "accounts/PushRegistration.h"

// FIXME: hand these to the push kit's stand-in once it lands.
namespace PushRegistration {

void setTagsAndAlias(const std::set<std::string>&, const std::string&) {}
void setAlias(const std::string&) {}

} // namespace PushRegistration
