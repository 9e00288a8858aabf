#pragma once

#include "common/ModelMapping.h"
#include "common/Price.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// One favourite product of the signed-in user, as the favourite list returns it; built by the mapper.
struct FavoriteModel {
    std::string collectionId;                // id of the favourite record
    std::optional<std::string> description1; // reply key "description"
    std::optional<Price> price;              // none when the reply has none or it is no price
    std::string productId;
    std::optional<std::string> productimage;
    std::optional<std::string> productname;
    std::optional<std::string> productspecialty;
    std::optional<std::string> producttypename;
    std::optional<std::string> virtualsales;
    bool userSelectFlag = false; // the grid's removal mark, never read from a reply

    static const ModelMapping::FieldTable<FavoriteModel>& fieldTable();
    static bool propertyIsIgnored(const std::string& propertyName);
    // Nothing when "collectionId" or "productId" is missing.
    static std::optional<FavoriteModel> modelWithDictionary(const nlohmann::json& dictionary);
};
