#pragma once

#include "common/ModelMapping.h"
#include "common/Money.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// An insured person the user keeps, filled key by key from one reply object.
struct InsuredModel {
    std::optional<std::string> ID;
    std::optional<std::string> docType; // certificate type code; "01" identity card
    std::optional<std::string> docNo;
    std::optional<std::string> name;
    std::optional<std::string> phoneNo;
    std::optional<std::string> birthDate;
    std::optional<Money> price; // the person's share of an order; none when it has none or it is no money
    std::optional<std::string> epolicyno;
    std::optional<std::string> epolicyurl;
    std::optional<std::string> passportcode;
    std::optional<std::string> policystatus;
    std::optional<std::string> surrenderby;
    bool isShow = false; // a mark of the screens, never taken from a reply

    // "id" sets `ID` as text; a text field's own name sets it; other keys are dropped.
    void setValue(const nlohmann::json& value, const std::string& key);
    void setValuesForKeysWithDictionary(const nlohmann::json& dictionary);

    static InsuredModel modelWithDictionary(const nlohmann::json& dictionary);
    static const ModelMapping::FieldTable<InsuredModel>& fieldTable();
};
