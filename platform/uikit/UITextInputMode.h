#pragma once

#include <string>
#include <utility>

// The keyboard's current input mode, known by its primary language ("en-US", or "zh-Hans" for
// the simplified-Chinese pinyin keyboard). Text inputs read it to tell an open pinyin
// composition from plain typing; tests and the shell switch it with setCurrentPrimaryLanguage.
class UITextInputMode {
public:
    explicit UITextInputMode(std::string primaryLanguage) : m_primaryLanguage(std::move(primaryLanguage)) {}

    const std::string& primaryLanguage() const { return m_primaryLanguage; }

    // The mode in use now ("en-US" until changed). Main thread only.
    static UITextInputMode currentInputMode();
    static void setCurrentPrimaryLanguage(const std::string& primaryLanguage);
    // Back to "en-US" (between tests).
    static void reset();

private:
    std::string m_primaryLanguage;
};
