#pragma once

#include <string>
#include <utility>
#include <vector>

// What a web view's scripts see of an HTML page: its title, its readable text and its inline
// scripts in page order, as the web layout module reads them from the page's one parse (see
// WebPage::document).
class HTMLDocument {
public:
    HTMLDocument() = default;
    HTMLDocument(std::string title, std::string text, std::vector<std::string> scripts)
        : m_title(std::move(title)), m_text(std::move(text)), m_scripts(std::move(scripts))
    {
    }

    const std::string& title() const { return m_title; }
    const std::string& text() const { return m_text; }
    const std::vector<std::string>& scripts() const { return m_scripts; }

private:
    std::string m_title;
    std::string m_text;
    std::vector<std::string> m_scripts;
};
