/*
 * Keeps one process-wide language string that both setters overwrite; currentInputMode copies it
 * into a new object, so a mode fetched earlier keeps its old language.
 */
#include "UITextInputMode.h"

namespace {

constexpr const char* kDefaultLanguage = "en-US";

std::string& currentLanguage()
{
    static std::string language = kDefaultLanguage;
    return language;
}

} // namespace

UITextInputMode UITextInputMode::currentInputMode()
{
    return UITextInputMode(currentLanguage());
}

void UITextInputMode::setCurrentPrimaryLanguage(const std::string& primaryLanguage)
{
    currentLanguage() = primaryLanguage.empty() ? kDefaultLanguage : primaryLanguage;
}

void UITextInputMode::reset()
{
    currentLanguage() = kDefaultLanguage;
}
