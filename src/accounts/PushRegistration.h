#pragma once

#include <set>
#include <string>

// The device's registration with the push service: its tags and alias, set without completion.
namespace PushRegistration {

void setTagsAndAlias(const std::set<std::string>& tags, const std::string& alias);
void setAlias(const std::string& alias);

} // namespace PushRegistration
