#pragma once

#include <nlohmann/json.hpp>

#include <string>

// How the payment providers sign what they exchange with the merchant's server, with the merchant's
// key: the fields as "key=value" pairs in key order joined by "&", then an MD5 digest.
namespace PaymentSigning {

std::string pairText(const nlohmann::json& fields);
// WeChat Pay: MD5 of the pairs followed by "&key=<key>", in upper case.
std::string weChatSign(const nlohmann::json& fields, const std::string& key);
// Alipay: MD5 of the text followed directly by the key, in lower case.
std::string alipaySign(const std::string& text, const std::string& key);

} // namespace PaymentSigning
