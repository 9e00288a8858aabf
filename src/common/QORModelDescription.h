#pragma once

#include "common/ModelMapping.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <optional>
#include <string>

// A model class the local database manager can store: it names itself and declares its properties
// through its field table (each field's kind stands for its property type).
template <class T>
concept QORModel = std::default_initializable<T> && requires
{
    {
        T::className()
        } -> std::convertible_to<std::string>;
    {
        T::fieldTable()
        } -> std::convertible_to<const ModelMapping::FieldTable<T>&>;
};

// The property helpers the database manager uses on any model.
namespace NSObjectQOR {

// The attribute text of a property of the given kind, as the runtime would describe it.
std::string attributesForKind(ModelMapping::FieldKind kind, const std::string& name);
// The type name in an attribute text: "id", a class name, "Class", or the name of a scalar's type code
// from the bundle's "typeEncoding.plist" (nothing when that resource is missing).
std::optional<std::string> typeOfProperty(const std::string& attributes);

// Each declared property's name -> its value (withValue) or null, in declaration order.
template <QORModel T> nlohmann::ordered_json propertyListWithValue(const T& model, bool withValue)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::object();
    for (const auto& field : T::fieldTable().fields())
        list[field.name] = withValue ? nlohmann::ordered_json(field.get(model)) : nlohmann::ordered_json();
    return list;
}

// Each declared property's name -> its type name (null when it has none), in declaration order.
template <QORModel T> nlohmann::ordered_json propertyListWithType()
{
    nlohmann::ordered_json list = nlohmann::ordered_json::object();
    for (const auto& field : T::fieldTable().fields()) {
        auto type = typeOfProperty(attributesForKind(field.kind, field.name));
        list[field.name] = type ? nlohmann::ordered_json(*type) : nlohmann::ordered_json();
    }
    return list;
}

} // namespace NSObjectQOR

// Column types by property type name, as SQLite understands them.
namespace QORDatabaseManagerDataTypeAffinity {
// "text", "integer", "numeric", "real" or "blob"; nothing for any other type name.
std::optional<std::string> affinityType(const std::string& typeName);
} // namespace QORDatabaseManagerDataTypeAffinity
