#pragma once

#include "common/ModelMapping.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A special theme: a titled picture card that opens the theme's web page; built by the mapper.
struct SpecialThemeModel {
    std::string themeId; // reply key "id"
    std::string releasetime;
    std::string title;
    std::string image;             // server picture path
    std::string url;               // the theme's web page
    std::string detailDescription; // reply key "description"
    int64_t isreleased = 0;
    std::optional<std::string> reserved1; // the share link
    std::optional<std::string> reserved2;
    std::optional<std::string> reserved3;

    static const ModelMapping::FieldTable<SpecialThemeModel>& fieldTable();
    // Nothing when a required key is missing.
    static std::optional<SpecialThemeModel> modelWithDictionary(const nlohmann::json& dictionary);
    // One theme per element in order, or nothing at all as soon as one element cannot be built.
    static std::optional<std::vector<SpecialThemeModel>> arrayOfModelsFromDictionaries(const nlohmann::json& array);
};
