#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

// JSON from outside (replies, files) read safely: nesting deeper than a sane limit is refused while
// parsing, before any value is built, so that no later copy, comparison or dump of the value can
// exhaust the stack.
namespace JSONParsing {

constexpr int kMaxDepth = 512;

// The value, or a discarded value when the text is not JSON or nests deeper than `maxDepth`. A
// number too large for a double ("1e309") is read as null, so that it leaves out only its own value
// rather than the whole text.
nlohmann::json parse(std::string_view text, int maxDepth = kMaxDepth);

// Whether every text and key in the value is well-formed UTF-8 and the value nests no deeper than
// `maxDepth` (deeper values answer false).
bool isWellFormed(const nlohmann::json& value, int maxDepth = kMaxDepth);

} // namespace JSONParsing
