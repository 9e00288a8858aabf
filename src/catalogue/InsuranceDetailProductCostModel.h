#pragma once

#include "common/ModelMapping.h"
#include "common/Money.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

// One day-range fee tier of a plan: a cover of insurancemindays to insurancemaxdays days costs insurancefee.
struct InsuranceDetailProductCostModel {
    std::optional<std::string> ID;
    std::optional<std::string> productplan;
    int64_t insurancemindays = 0;
    int64_t insurancemaxdays = 0;
    std::optional<Money> insurancefee; // none when the reply has none or it is no money
    int64_t feetype = 0;

    // The fee as a price: the amount sent when it is one of no negative amount; nothing otherwise.
    std::optional<Money> fee() const
    {
        return insurancefee && !insurancefee->isNegative() ? insurancefee : std::nullopt;
    }

    // "id" sets `ID` as text; the day bounds and `feetype` take the integer of a number or numeric text,
    // `insurancefee` the amount of a number or decimal text in cents; other keys are dropped.
    void setValue(const nlohmann::json& value, const std::string& key);
    void setValuesForKeysWithDictionary(const nlohmann::json& dictionary);

    static InsuranceDetailProductCostModel modelWithDictionary(const nlohmann::json& dictionary);
    static const ModelMapping::FieldTable<InsuranceDetailProductCostModel>& fieldTable();
};
