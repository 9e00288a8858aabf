#include "PropertyList.h"

#include "Digest.h"
#include "NSFileManager.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

namespace {

// libplist counts dates from 2001-01-01 00:00:00 UTC.
constexpr double kSecondsFrom1970To2001 = 978307200.0;

struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

plist_t dateNode(double secondsSince1970)
{
    double since2001 = std::isfinite(secondsSince1970) ? secondsSince1970 - kSecondsFrom1970To2001 : 0;
    double whole = std::floor(since2001);
    auto micro = static_cast<int32_t>(std::llround((since2001 - whole) * 1e6));
    if (micro >= 1000000) {
        whole += 1;
        micro = 0;
    }
    // The library keeps dates as 32-bit seconds: clamp rather than wrap around.
    whole = std::clamp(whole, static_cast<double>(std::numeric_limits<int32_t>::min()),
                       static_cast<double>(std::numeric_limits<int32_t>::max()));
    return plist_new_date(static_cast<int32_t>(whole), micro);
}

plist_t toNode(const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::boolean:
        return plist_new_bool(value.get<bool>() ? 1 : 0);
    case nlohmann::json::value_t::number_integer:
        return plist_new_uint(static_cast<uint64_t>(value.get<int64_t>()));
    case nlohmann::json::value_t::number_unsigned:
        return plist_new_uint(value.get<uint64_t>());
    case nlohmann::json::value_t::number_float:
        return plist_new_real(value.get<double>());
    case nlohmann::json::value_t::string:
        return plist_new_string(value.get_ref<const std::string&>().c_str());
    case nlohmann::json::value_t::array: {
        plist_t array = plist_new_array();
        for (const auto& item : value)
            if (plist_t node = toNode(item))
                plist_array_append_item(array, node);
        return array;
    }
    case nlohmann::json::value_t::object: {
        plist_t dict = plist_new_dict();
        for (const auto& [key, item] : value.items())
            if (plist_t node = toNode(item))
                plist_dict_set_item(dict, key.c_str(), node);
        return dict;
    }
    case nlohmann::json::value_t::binary: {
        const auto& bytes = value.get_binary();
        return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    default:
        return nullptr; // null and discarded values have no property-list form
    }
}

nlohmann::json fromNode(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value != 0;
    }
    case PLIST_UINT: {
        // The library keeps every integer as 64 bits; negative numbers come back two's complement.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return static_cast<int64_t>(value);
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return value;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return text ? std::string(text, length) : std::string();
    }
    case PLIST_DATE: {
        int32_t seconds = 0, micro = 0;
        plist_get_date_val(node, &seconds, &micro);
        return static_cast<double>(seconds) + micro / 1e6 + kSecondsFrom1970To2001;
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return base64Encode(bytes ? std::string(bytes, length) : std::string());
    }
    case PLIST_ARRAY: {
        nlohmann::json array = nlohmann::json::array();
        const uint32_t count = plist_array_get_size(node);
        for (uint32_t i = 0; i < count; ++i)
            array.push_back(fromNode(plist_array_get_item(node, i)));
        return array;
    }
    case PLIST_DICT: {
        nlohmann::json dict = nlohmann::json::object();
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        while (iter) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            if (!item) {
                std::free(key);
                break;
            }
            if (key)
                dict[key] = fromNode(item);
            std::free(key);
        }
        std::free(iter);
        return dict;
    }
    default:
        return nullptr;
    }
}

PlistPtr parseNode(const std::string& bytes)
{
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max())
        return nullptr;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    return PlistPtr(root);
}

std::string serialise(plist_t root, bool binary)
{
    if (!root)
        return {};
    char* bytes = nullptr;
    uint32_t length = 0;
    std::string out;
    if (binary) {
        plist_to_bin(root, &bytes, &length);
        if (bytes)
            out.assign(bytes, length);
        plist_to_bin_free(bytes);
    } else {
        plist_to_xml(root, &bytes, &length);
        if (bytes)
            out.assign(bytes, length);
        plist_to_xml_free(bytes);
    }
    return out;
}

} // namespace

namespace PropertyList {

std::optional<nlohmann::json> readFile(const std::string& path)
{
    auto bytes = NSFileManager::defaultManager().contentsAtPath(path);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

std::optional<nlohmann::json> parse(const std::string& bytes)
{
    PlistPtr root = parseNode(bytes);
    if (!root)
        return std::nullopt;
    return fromNode(root.get());
}

std::string toXML(const nlohmann::json& value)
{
    PlistPtr root(toNode(value));
    return serialise(root.get(), false);
}

std::string toBinary(const nlohmann::json& value)
{
    PlistPtr root(toNode(value));
    return serialise(root.get(), true);
}

std::optional<nlohmann::json> parseDictionary(const std::string& bytes, nlohmann::json& dateKeys)
{
    dateKeys = nlohmann::json::object();
    PlistPtr root = parseNode(bytes);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;
    nlohmann::json values = fromNode(root.get());
    for (const auto& [key, value] : values.items()) {
        plist_t item = plist_dict_get_item(root.get(), key.c_str());
        if (item && plist_get_node_type(item) == PLIST_DATE)
            dateKeys[key] = true;
    }
    return values;
}

std::string toBinaryDictionary(const nlohmann::json& value, const nlohmann::json& dateKeys)
{
    if (!value.is_object())
        return {};
    PlistPtr root(plist_new_dict());
    for (const auto& [key, item] : value.items()) {
        plist_t node = dateKeys.contains(key) && item.is_number() ? dateNode(item.get<double>()) : toNode(item);
        if (node)
            plist_dict_set_item(root.get(), key.c_str(), node);
    }
    return serialise(root.get(), true);
}

} // namespace PropertyList
