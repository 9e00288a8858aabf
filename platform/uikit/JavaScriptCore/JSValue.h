#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// A value crossing between a page's scripts and native code: undefined, null, a boolean, a
// number, a text, or an object or array (carried as JSON). A plain value: copy it freely.
class JSValue {
public:
    enum class Type { Undefined, Null, Boolean, Number, String, Object };

    JSValue() = default; // undefined
    static JSValue undefined() { return {}; }
    static JSValue null();
    static JSValue boolean(bool value);
    static JSValue number(double value);
    static JSValue string(std::string value);
    // Objects and arrays.
    static JSValue object(nlohmann::json value);

    Type type() const { return m_type; }
    bool isUndefined() const { return m_type == Type::Undefined; }
    bool isNull() const { return m_type == Type::Null; }
    // Neither undefined nor null: an argument the page gave.
    bool isPresent() const { return !isUndefined() && !isNull(); }
    bool isBoolean() const { return m_type == Type::Boolean; }
    bool isNumber() const { return m_type == Type::Number; }
    bool isString() const { return m_type == Type::String; }
    bool isObject() const { return m_type == Type::Object; }

    // The script's own conversions: String(v), Number(v), Boolean(v).
    std::string toString() const;
    double toNumber() const;
    bool toBool() const;
    // Objects and arrays as JSON; other values as their JSON equivalent (undefined: null).
    nlohmann::json toJSON() const;

    bool operator==(const JSValue& other) const;

private:
    Type m_type = Type::Undefined;
    bool m_bool = false;
    double m_number = 0;
    std::string m_string;
    nlohmann::json m_json;
};

// The arguments of a call from a page; a missing argument reads as undefined.
class JSArguments {
public:
    JSArguments() = default;
    explicit JSArguments(std::vector<JSValue> values) : m_values(std::move(values)) {}
    const JSValue& operator[](size_t index) const;
    size_t size() const { return m_values.size(); }

private:
    std::vector<JSValue> m_values;
};
