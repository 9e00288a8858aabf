#pragma once

#include <nlohmann/json.hpp>

#include <string>

// Form and URL encoding as the phone's HTTP clients do it.
namespace URLEncoding {
// UTF-8 percent-escapes of everything but unreserved characters (A-Z a-z 0-9 - . _ ~).
std::string percentEscape(const std::string& text);
std::string percentUnescape(const std::string& text);
// The "file://" address of an absolute path, each character but "/" and the unreserved ones
// percent-escaped, so that "#", "?", "%" and spaces in folder names stay part of the path.
std::string fileURLWithPath(const std::string& path);
// key=value pairs joined by "&", keys in the JSON object's order, values written as text
// (strings as they are, numbers in decimal, booleans as 1/0, null as empty).
std::string formEncode(const nlohmann::json& parameters);
// Parses "a=1&b=2" back into an object of texts ("+" stands for a space).
nlohmann::json formDecode(const std::string& text);
// The text a JSON value stands for in a form or a signature: strings as they are, integers in
// decimal, other numbers in their shortest form (5, 2.5), booleans 1/0, null empty, arrays and
// objects as JSON text.
std::string valueText(const nlohmann::json& value);
} // namespace URLEncoding
