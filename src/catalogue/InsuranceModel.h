#pragma once

#include "catalogue/InsurancePlanModel.h"
#include "common/ModelMapping.h"
#include "common/Price.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// One product with its plans, built by the mapper; every field is optional.
struct InsuranceModel {
    std::optional<std::string> ID; // reply key "id"
    std::optional<std::string> productimage;
    std::optional<std::string> agrtcode;
    std::optional<std::string> producttypename;
    std::optional<std::string> icompanyname;
    std::optional<std::string> productname;
    std::optional<std::string> productsales;
    std::optional<Price> price; // none when the reply has none or it is no price
    std::optional<std::string> productspecialty;
    std::optional<std::string> desc; // reply key "description"
    std::optional<std::string> productclause;
    std::optional<std::string> notice;
    std::optional<std::string> icompanyid;
    std::optional<std::string> producttypeid;
    std::optional<std::string> iscollect;
    std::optional<std::string> isbinding;
    std::optional<std::string> rebateratio;
    std::optional<std::string> virtualsales;
    std::optional<std::string> distributionintegral;
    std::optional<std::string> isnotoutorder;
    std::optional<std::string> isshelves;
    std::optional<std::string> orderBY;
    std::optional<std::string> reserved1;
    std::optional<std::string> reserved2;
    std::optional<std::string> reserved3;
    std::optional<std::vector<InsurancePlanModel>> productplans;

    static const ModelMapping::FieldTable<InsuranceModel>& fieldTable();
    // Only "userSelectFlag" is ignored.
    static bool propertyIsIgnored(const std::string& propertyName);
    // Nothing only when the value is not an object.
    static std::optional<InsuranceModel> modelWithDictionary(const nlohmann::json& dictionary);
};
