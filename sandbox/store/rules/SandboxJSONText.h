#pragma once

#include <nlohmann/json.hpp>

#include <string>

// The compact text of a record, byte for byte as `value.dump()` writes it (with `onInvalid` for texts
// that are not UTF-8), written into a buffer of the calling thread kept from one call to the next:
// a record of some kilobytes (an order with its plan) grows no new string, page by page, each time
// its text is made for a digest or a row. The text stays valid until the thread's next call.
const std::string& sandboxJSONText(const nlohmann::json& value,
                                   nlohmann::json::error_handler_t onInvalid = nlohmann::json::error_handler_t::strict);

// The MD5 (in hex) of a record's text as dump() writes it: what a payment is signed for. Throws as
// dump() does for a text that is not UTF-8.
std::string sandboxJSONDigest(const nlohmann::json& value);
