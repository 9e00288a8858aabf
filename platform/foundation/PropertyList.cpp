#include "PropertyList.h"

#include "BinaryPropertyListCheck.h"
#include "Digest.h"
#include "NSFileManager.h"
#include "NSLog.h"
#include "TextUtils.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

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

constexpr int kMaxDepth = BinaryPropertyListCheck::kMaxDepth;

// A key the library can keep as it is: it takes keys as C texts, so a NUL would cut it short.
bool isWritableKey(const std::string& key)
{
    return key.find('\0') == std::string::npos && TextUtils::isValidUTF8(key);
}

// The node of a JSON value; nullptr for null (left out). Sets `failed` for what a property list
// cannot hold faithfully: a text that is not UTF-8 (the library would cut it short), a key with a
// NUL, or nesting deeper than the readers accept.
plist_t toNode(const nlohmann::json& value, int depth, bool& failed)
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
    case nlohmann::json::value_t::string: {
        const auto& text = value.get_ref<const std::string&>();
        if (!TextUtils::isValidUTF8(text)) {
            failed = true;
            return nullptr;
        }
        return plist_new_string(text.c_str());
    }
    case nlohmann::json::value_t::array: {
        if (depth >= kMaxDepth) {
            failed = true;
            return nullptr;
        }
        plist_t array = plist_new_array();
        for (const auto& item : value)
            if (plist_t node = toNode(item, depth + 1, failed))
                plist_array_append_item(array, node);
        return array;
    }
    case nlohmann::json::value_t::object: {
        if (depth >= kMaxDepth) {
            failed = true;
            return nullptr;
        }
        plist_t dict = plist_new_dict();
        for (const auto& [key, item] : value.items()) {
            if (!isWritableKey(key))
                failed = true;
            else if (plist_t node = toNode(item, depth + 1, failed))
                plist_dict_set_item(dict, key.c_str(), node);
        }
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

// The root node of a value, or nothing when the value cannot be written faithfully.
PlistPtr rootNode(const nlohmann::json& value)
{
    bool failed = false;
    PlistPtr root(toNode(value, 1, failed));
    if (failed) {
        NSLog("PropertyList: a value holds a text that is not UTF-8, a key with a NUL, or nests too deeply; "
              "nothing written");
        return nullptr;
    }
    return root;
}

// The text of a key node. The library's own key getter asserts on a key with a NUL inside, which
// the binary check refuses beforehand; XML keys cannot hold one.
std::optional<std::string> keyText(plist_t keyNode)
{
    char* key = nullptr;
    plist_get_key_val(keyNode, &key);
    if (!key)
        return std::nullopt;
    std::string text(key);
    std::free(key);
    return text;
}

// The JSON of a node; false when the node cannot be read faithfully (a text that is not UTF-8,
// nesting beyond the limit). The binary check bounds the depth before this runs; the limit here
// keeps the conversion safe on its own.
bool fromNode(plist_t node, int depth, nlohmann::json& out)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        out = value != 0;
        return true;
    }
    case PLIST_UINT: {
        // The library keeps every integer as 64 bits; negative numbers come back two's complement.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        out = static_cast<int64_t>(value);
        return true;
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        out = value;
        return true;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        out = value;
        return true;
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        std::string value = text ? std::string(text, length) : std::string();
        if (!TextUtils::isValidUTF8(value))
            return false;
        out = std::move(value);
        return true;
    }
    case PLIST_DATE: {
        int32_t seconds = 0, micro = 0;
        plist_get_date_val(node, &seconds, &micro);
        out = static_cast<double>(seconds) + micro / 1e6 + kSecondsFrom1970To2001;
        return true;
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        out = base64Encode(bytes ? std::string(bytes, length) : std::string());
        return true;
    }
    case PLIST_ARRAY: {
        if (depth >= kMaxDepth)
            return false;
        out = nlohmann::json::array();
        const uint32_t count = plist_array_get_size(node);
        for (uint32_t i = 0; i < count; ++i) {
            nlohmann::json item;
            if (!fromNode(plist_array_get_item(node, i), depth + 1, item))
                return false;
            out.push_back(std::move(item));
        }
        return true;
    }
    case PLIST_DICT: {
        if (depth >= kMaxDepth)
            return false;
        out = nlohmann::json::object();
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        bool ok = true;
        while (iter && ok) {
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, nullptr, &item);
            if (!item)
                break;
            const std::optional<std::string> key = keyText(plist_dict_item_get_key(item));
            nlohmann::json value;
            ok = key && TextUtils::isValidUTF8(*key) && fromNode(item, depth + 1, value);
            if (ok)
                out[*key] = std::move(value);
        }
        std::free(iter);
        return ok;
    }
    default:
        out = nullptr;
        return true;
    }
}

// Whether an XML property list's arrays and dictionaries nest no deeper than the limit. The library
// reads XML without recursion but frees and converts its nodes recursively.
bool xmlNestingWithinLimit(const std::string& bytes)
{
    int depth = 0;
    size_t at = 0;
    while ((at = bytes.find('<', at)) != std::string::npos) {
        for (const auto& [open, close] : {std::pair{"<!--", "-->"}, std::pair{"<![CDATA[", "]]>"}}) {
            if (bytes.compare(at, std::strlen(open), open) == 0) {
                at = bytes.find(close, at);
                if (at == std::string::npos)
                    return true;
                break;
            }
        }
        const size_t end = bytes.find('>', at);
        if (end == std::string::npos)
            return true;
        const bool closing = at + 1 < end && bytes[at + 1] == '/';
        const size_t name = at + (closing ? 2 : 1);
        const bool container = bytes.compare(name, 5, "array") == 0 || bytes.compare(name, 4, "dict") == 0;
        if (container && closing)
            depth = std::max(0, depth - 1);
        else if (container && bytes[end - 1] != '/' && ++depth > kMaxDepth)
            return false;
        at = end + 1;
    }
    return true;
}

PlistPtr parseNode(const std::string& bytes)
{
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max())
        return nullptr;
    if (bytes.compare(0, 6, "bplist") == 0) {
        if (const std::string problem = BinaryPropertyListCheck::problem(bytes); !problem.empty()) {
            NSLog("PropertyList: refused a damaged binary property list: " + problem);
            return nullptr;
        }
    } else if (!xmlNestingWithinLimit(bytes)) {
        NSLog("PropertyList: refused a property list nested too deeply");
        return nullptr;
    }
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
    nlohmann::json value;
    if (!root)
        return std::nullopt;
    if (!fromNode(root.get(), 0, value)) {
        NSLog("PropertyList: refused a property list holding a text that is not UTF-8");
        return std::nullopt;
    }
    return value;
}

std::string toXML(const nlohmann::json& value)
{
    return serialise(rootNode(value).get(), false);
}

std::string toBinary(const nlohmann::json& value)
{
    return serialise(rootNode(value).get(), true);
}

std::optional<nlohmann::json> parseDictionary(const std::string& bytes, nlohmann::json& dateKeys)
{
    dateKeys = nlohmann::json::object();
    PlistPtr root = parseNode(bytes);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;
    nlohmann::json values;
    if (!fromNode(root.get(), 0, values)) {
        NSLog("PropertyList: refused a property list holding a text that is not UTF-8");
        return std::nullopt;
    }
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
    bool failed = false;
    for (const auto& [key, item] : value.items()) {
        if (!isWritableKey(key)) {
            failed = true;
            continue;
        }
        plist_t node =
            dateKeys.contains(key) && item.is_number() ? dateNode(item.get<double>()) : toNode(item, 1, failed);
        if (node)
            plist_dict_set_item(root.get(), key.c_str(), node);
    }
    if (failed) {
        NSLog("PropertyList: a value holds a text that is not UTF-8, a key with a NUL, or nests too deeply; "
              "nothing written");
        return {};
    }
    return serialise(root.get(), true);
}

} // namespace PropertyList
