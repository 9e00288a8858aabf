#pragma once

#include "common/ModelMapping.h"
#include "common/Price.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// A product summary as every product list holds it; filled key by key from one reply object.
struct GuaranteeModel {
    std::optional<std::string> ID;
    std::optional<std::string> icompanyid;
    std::optional<std::string> icompanyname;
    std::optional<std::string> productname;
    std::optional<std::string> virtualsales;
    std::optional<Price> price; // none when the reply has none or it is no price
    std::optional<std::string> productimage;
    std::optional<std::string> productspecialty;
    std::optional<std::string> producttypename;
    std::optional<std::string> desc;
    std::optional<std::string> ispurchasable;

    // Applies one reply key: "id" sets `ID`, "description" sets `desc`, a field's own name sets it, and
    // any other key is dropped.
    void setValue(const nlohmann::json& value, const std::string& key);
    // Applies every key of a reply object in turn; anything but an object changes nothing.
    void setValuesForKeysWithDictionary(const nlohmann::json& dictionary);

    static GuaranteeModel modelWithDictionary(const nlohmann::json& dictionary);
    static const ModelMapping::FieldTable<GuaranteeModel>& fieldTable();
};
