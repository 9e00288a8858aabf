#pragma once

#include "common/Money.h"
#include "common/Price.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Builds records from JSON reply objects. Two ways, as the records of the application need:
// - mapper records declare each field's reply key and whether it is required, optional or ignored;
//   a record whose required key is missing (or unusable) is not built at all, and a list either
//   fails whole or skips the bad items;
// - plain records are filled key by key: every reply key that names a field (by its reply key or
//   its own name) sets it; other keys are dropped.
// A text field takes a number as its decimal text; a number field takes a numeric text.
namespace ModelMapping {

using json = nlohmann::json;

// Required: a record without a usable value is not built. Optional: a missing or unusable value
// leaves the field as it was made. Checked: a missing value leaves the field as it was made, but a
// value that is present and unusable keeps the record from being built. Ignored: never read.
enum class Presence { Required, Optional, Checked, Ignored };
enum class FieldKind { Text, Integer, Real, Boolean, Object };

// The text a JSON scalar stands for: a text itself, a number in decimal (12.0 as "12"), a boolean
// as "1" or "0". Null, arrays and objects have none.
std::optional<std::string> textOf(const json& value);
// A number truncated, or the leading decimal integer of a text (optional sign); none otherwise.
std::optional<int64_t> integerOf(const json& value);
// A number, or the leading decimal number of a text; none otherwise.
std::optional<double> realOf(const json& value);
// A boolean, a number (non-zero is true), or a text "true"/"yes"/"1" and "false"/"no"/"0".
std::optional<bool> booleanOf(const json& value);
// An amount of money: a number or a decimal text, rounded once to cents; none for anything else or
// an amount beyond Money's limit.
std::optional<Money> moneyOf(const json& value);
// A price as written: a number or a decimal text (see Price::parse); none for anything else.
std::optional<Price> priceOf(const json& value);

// One field of a record type T.
template <class T> struct Field {
    std::string name; // the field's name in code (and in archives)
    std::string key;  // the reply key it is read from
    FieldKind kind = FieldKind::Text;
    Presence presence = Presence::Optional;
    // Sets the field from a reply value; false when the value cannot be used (the field is unchanged).
    std::function<bool(T&, const json&)> set;
    // The field's value as JSON; null when it is absent.
    std::function<json(const T&)> get;
};

// The field table of a record type: name -> member, declared once per type (usually as a static).
template <class T> class FieldTable {
public:
    // Each adder takes the field name, its member, its presence, and the reply key when it differs
    // from the name.
    FieldTable& text(std::string name, std::optional<std::string> T::*member, Presence presence = Presence::Optional,
                     std::string key = {})
    {
        return add(
            std::move(name), std::move(key), FieldKind::Text, presence,
            [member](T& record, const json& value) {
                if (value.is_null()) {
                    record.*member = std::nullopt;
                    return true;
                }
                auto text = textOf(value);
                if (!text)
                    return false;
                record.*member = std::move(*text);
                return true;
            },
            [member](const T& record) { return record.*member ? json(*(record.*member)) : json(); });
    }
    FieldTable& text(std::string name, std::string T::*member, Presence presence = Presence::Optional,
                     std::string key = {})
    {
        return add(
            std::move(name), std::move(key), FieldKind::Text, presence,
            [member](T& record, const json& value) {
                auto text = textOf(value);
                if (!text)
                    return false;
                record.*member = std::move(*text);
                return true;
            },
            [member](const T& record) { return json(record.*member); });
    }
    // An amount of money sent as a decimal text or a number, rounded once to cents; a value that is
    // no amount (or beyond Money's limit) is unusable. Read back as its shortest text ("1290").
    FieldTable& money(std::string name, Money T::*member, Presence presence = Presence::Optional, std::string key = {})
    {
        return scalar<Money>(std::move(name), std::move(key), FieldKind::Text, presence, member, moneyOf, moneyJSON);
    }
    // An amount of money that may be absent: null leaves none; other values are read as above.
    FieldTable& money(std::string name, std::optional<Money> T::*member, Presence presence = Presence::Optional,
                      std::string key = {})
    {
        return optionalScalar<Money>(std::move(name), std::move(key), FieldKind::Text, presence, member, moneyOf,
                                     moneyJSON);
    }
    // A price shown as the reply wrote it (see Price), from a decimal text or a number; a negative
    // amount, more than two places or any other value is unusable. Null leaves none. Read back as
    // the text it was written as.
    FieldTable& price(std::string name, std::optional<Price> T::*member, Presence presence = Presence::Optional,
                      std::string key = {})
    {
        return optionalScalar<Price>(std::move(name), std::move(key), FieldKind::Text, presence, member, priceOf,
                                     priceJSON);
    }
    FieldTable& integer(std::string name, int64_t T::*member, Presence presence = Presence::Optional,
                        std::string key = {})
    {
        return scalar<int64_t>(std::move(name), std::move(key), FieldKind::Integer, presence, member, integerOf);
    }
    FieldTable& integer(std::string name, std::optional<int64_t> T::*member, Presence presence = Presence::Optional,
                        std::string key = {})
    {
        return optionalScalar<int64_t>(std::move(name), std::move(key), FieldKind::Integer, presence, member,
                                       integerOf);
    }
    FieldTable& real(std::string name, double T::*member, Presence presence = Presence::Optional, std::string key = {})
    {
        return scalar<double>(std::move(name), std::move(key), FieldKind::Real, presence, member, realOf);
    }
    FieldTable& real(std::string name, std::optional<double> T::*member, Presence presence = Presence::Optional,
                     std::string key = {})
    {
        return optionalScalar<double>(std::move(name), std::move(key), FieldKind::Real, presence, member, realOf);
    }
    FieldTable& boolean(std::string name, bool T::*member, Presence presence = Presence::Optional, std::string key = {})
    {
        return scalar<bool>(std::move(name), std::move(key), FieldKind::Boolean, presence, member, booleanOf);
    }
    // A field of any other type (nested records, lists): the caller says how to set and read it.
    FieldTable& object(std::string name, std::function<bool(T&, const json&)> set, std::function<json(const T&)> get,
                       Presence presence = Presence::Optional, std::string key = {})
    {
        return add(std::move(name), std::move(key), FieldKind::Object, presence, std::move(set), std::move(get));
    }

    const std::vector<Field<T>>& fields() const { return m_fields; }
    // The renamings the table declares: each reply key that names a field of another name (key, name).
    std::vector<std::pair<std::string, std::string>> renamings() const
    {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const auto& field : m_fields)
            if (field.key != field.name)
                pairs.emplace_back(field.key, field.name);
        return pairs;
    }

    const Field<T>* fieldNamed(const std::string& name) const
    {
        for (const auto& field : m_fields)
            if (field.name == name)
                return &field;
        return nullptr;
    }

    // Mapper records: nothing when the value is not an object, a required key is missing, null or
    // unusable, or a checked key is unusable. Optional keys that are missing or unusable, and checked
    // keys that are missing, leave their field as it was made.
    std::optional<T> map(const json& object) const
    {
        if (!object.is_object())
            return std::nullopt;
        T record{};
        for (const auto& field : m_fields) {
            if (field.presence == Presence::Ignored)
                continue;
            auto it = object.find(field.key);
            const bool present = it != object.end() && !it->is_null();
            if (!present) {
                if (field.presence == Presence::Required)
                    return std::nullopt;
                continue;
            }
            if (!field.set(record, *it) &&
                (field.presence == Presence::Required || field.presence == Presence::Checked))
                return std::nullopt;
        }
        return record;
    }

    // A list of mapper records, all or nothing: nothing when the value is not an array or any item
    // cannot be built.
    std::optional<std::vector<T>> mapList(const json& array) const
    {
        if (!array.is_array())
            return std::nullopt;
        std::vector<T> records;
        records.reserve(array.size());
        for (const auto& item : array) {
            auto record = map(item);
            if (!record)
                return std::nullopt;
            records.push_back(std::move(*record));
        }
        return records;
    }

    // A list of mapper records that leaves out the items that cannot be built.
    std::vector<T> mapListSkippingInvalid(const json& array) const
    {
        std::vector<T> records;
        if (!array.is_array())
            return records;
        for (const auto& item : array)
            if (auto record = map(item))
                records.push_back(std::move(*record));
        return records;
    }

    // Plain records: every key of the object that is a field's reply key, or else a field's name,
    // sets that field; other keys and unusable values are dropped.
    void fill(T& record, const json& object) const
    {
        if (!object.is_object())
            return;
        for (auto it = object.begin(); it != object.end(); ++it)
            if (const Field<T>* field = fieldForKey(it.key()))
                field->set(record, it.value());
    }

    T filled(const json& object) const
    {
        T record{};
        fill(record, object);
        return record;
    }

    // Field name -> value (null for an absent field), every field but the ignored ones.
    json dictionary(const T& record) const
    {
        json values = json::object();
        for (const auto& field : m_fields)
            if (field.presence != Presence::Ignored)
                values[field.name] = field.get(record);
        return values;
    }

    // Sets fields from a dictionary keyed by field name (the reverse of dictionary()).
    void setValues(T& record, const json& values) const
    {
        if (!values.is_object())
            return;
        for (const auto& field : m_fields) {
            auto it = values.find(field.name);
            if (it != values.end())
                field.set(record, *it);
        }
    }

private:
    const Field<T>* fieldForKey(const std::string& key) const
    {
        for (const auto& field : m_fields)
            if (field.key == key)
                return &field;
        return fieldNamed(key);
    }

    FieldTable& add(std::string name, std::string key, FieldKind kind, Presence presence,
                    std::function<bool(T&, const json&)> set, std::function<json(const T&)> get)
    {
        if (key.empty())
            key = name;
        m_fields.push_back(Field<T>{std::move(name), std::move(key), kind, presence, std::move(set), std::move(get)});
        return *this;
    }

    template <class V> static json plainJSON(const V& value) { return json(value); }
    static json moneyJSON(const Money& amount) { return json(amount.shortText()); }
    static json priceJSON(const Price& price) { return json(price.text()); }

    template <class V>
    FieldTable& scalar(std::string name, std::string key, FieldKind kind, Presence presence, V T::*member,
                       std::optional<V> (*convert)(const json&), json (*toJSON)(const V&) = plainJSON<V>)
    {
        return add(
            std::move(name), std::move(key), kind, presence,
            [member, convert](T& record, const json& value) {
                auto converted = convert(value);
                if (!converted)
                    return false;
                record.*member = *converted;
                return true;
            },
            [member, toJSON](const T& record) { return toJSON(record.*member); });
    }

    template <class V>
    FieldTable& optionalScalar(std::string name, std::string key, FieldKind kind, Presence presence,
                               std::optional<V> T::*member, std::optional<V> (*convert)(const json&),
                               json (*toJSON)(const V&) = plainJSON<V>)
    {
        return add(
            std::move(name), std::move(key), kind, presence,
            [member, convert](T& record, const json& value) {
                if (value.is_null()) {
                    record.*member = std::nullopt;
                    return true;
                }
                auto converted = convert(value);
                if (!converted)
                    return false;
                record.*member = *converted;
                return true;
            },
            [member, toJSON](const T& record) { return record.*member ? toJSON(*(record.*member)) : json(); });
    }

    std::vector<Field<T>> m_fields;
};

} // namespace ModelMapping
