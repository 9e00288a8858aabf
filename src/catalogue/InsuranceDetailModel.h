#pragma once

#include "catalogue/InsuranceDetailPlanModel.h"

#include "common/ModelMapping.h"
#include "common/Price.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// One product in full, with its clauses, notice and declaration pages and its plans in reply order.
struct InsuranceDetailModel {
    std::optional<std::string> ID;
    std::optional<std::string> count;
    std::optional<std::string> productimage;
    std::optional<std::string> agrtcode;
    std::optional<std::string> producttypename;
    std::optional<std::string> icompanyname;
    std::optional<std::string> productname;
    std::optional<std::string> productsales;
    std::optional<Price> price; // none when the reply has none or it is no price
    std::optional<std::string> productspecialty;
    std::optional<std::string> desc;
    std::optional<std::string> productclause;
    std::optional<std::string> notice;
    std::optional<std::string> icompanyid;
    std::optional<std::string> producttypeid;
    std::optional<std::string> productsubtypeid;
    std::optional<std::string> iscollect;
    std::optional<std::string> collectionId;
    std::optional<std::string> isbinding;
    std::optional<std::string> rebateratio;
    std::optional<std::string> virtualsales;
    std::optional<std::string> distributionintegral;
    std::optional<std::string> isnotoutorder;
    std::optional<std::string> isshelves;
    std::optional<std::string> orderBY;
    std::optional<std::string> havaplantype;
    std::optional<std::string> reserved1;
    std::optional<std::string> reserved2; // the share link
    std::optional<std::string> reserved3; // the insurance declaration page
    std::optional<std::vector<InsuranceDetailPlanModel>> productplans;

    // "productplans" builds a fresh plan list in reply order; "id" sets `ID`, "description" sets `desc`;
    // a field's own name sets it; other keys are dropped.
    void setValue(const nlohmann::json& value, const std::string& key);
    void setValuesForKeysWithDictionary(const nlohmann::json& dictionary);

    static InsuranceDetailModel modelWithDictionary(const nlohmann::json& dictionary);
    static const ModelMapping::FieldTable<InsuranceDetailModel>& fieldTable();
};
