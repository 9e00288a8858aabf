#pragma once

#include <string>
#include <vector>

// What a web view takes from an HTML page without laying it out: the title, the readable text
// (tags dropped, entities decoded, blocks and line breaks as new lines, scripts and styles left
// out) and the inline scripts in page order.
class HTMLDocument {
public:
    static HTMLDocument parse(const std::string& html);

    const std::string& title() const { return m_title; }
    const std::string& text() const { return m_text; }
    const std::vector<std::string>& scripts() const { return m_scripts; }

    // "&amp;", "&lt;", "&nbsp;", "&#20013;", "&#x4e2d;" ... as UTF-8.
    static std::string decodeEntities(const std::string& text);

private:
    std::string m_title;
    std::string m_text;
    std::vector<std::string> m_scripts;
};
