#pragma once

#include "UIGeometry.h"
#include "common/ModelMapping.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

class UIFont;

// Texts: blank tests, transliteration, number tests, measuring, and a record's fields as texts.
namespace NXText {

// The size a text takes in a font within a size limit (not rounded).
CGSize sizeOfText(const std::string& text, const UIFont& font, CGSize constrainSize);
bool isBlankString(const nlohmann::json& value); // null, blank text, "(null)", "<null>"
bool isBlankString(const std::string& text);
bool isBlankString(const std::optional<std::string>& text);
bool isBlankString(const char* text);
// Chinese written in Latin letters, each word capitalised ("北京" is "Bei Jing").
std::string getChineseSpelling(const std::string& text);
bool isPureInt(const std::string& text);

// The fields of a record as a dictionary (an absent value becomes an empty text).
template <class T> nlohmann::json dictionaryWithModel(const T* model, const ModelMapping::FieldTable<T>& table)
{
    if (!model)
        return nullptr;
    nlohmann::json values = nlohmann::json::object();
    for (const auto& field : table.fields()) {
        nlohmann::json value = field.get(*model);
        values[field.name] = value.is_null() ? nlohmann::json("") : std::move(value);
    }
    return values;
}

} // namespace NXText
