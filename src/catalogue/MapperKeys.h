#pragma once

#include "common/ModelMapping.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// A list field of mapper records of type R held as std::optional<std::vector<R>> in T: a list whose
// items all build sets it, anything else leaves it as it was.
template <class T, class R>
ModelMapping::FieldTable<T>& mapperList(ModelMapping::FieldTable<T>& table, const std::string& name,
                                        std::optional<std::vector<R>> T::*member)
{
    return table.object(
        name,
        [member](T& record, const nlohmann::json& value) {
            auto list = R::fieldTable().mapList(value);
            if (!list)
                return false;
            record.*member = std::move(*list);
            return true;
        },
        [member](const T& record) {
            if (!(record.*member))
                return nlohmann::json();
            nlohmann::json items = nlohmann::json::array();
            for (const auto& item : *(record.*member))
                items.push_back(R::fieldTable().dictionary(item));
            return items;
        });
}
