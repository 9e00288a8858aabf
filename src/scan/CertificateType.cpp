/*
 * Fills a card type field by field from loose JSON values, so a wrong kind of value leaves an
 * empty name or a zero number instead of throwing.
 */
#include "CertificateType.h"

namespace {

int integerOf(const nlohmann::json& value)
{
    if (value.is_number_integer())
        return value.get<int>();
    if (value.is_string()) {
        try {
            // stoi reads leading digits, so "13abc" gives 13; text without a number, or beyond
            // int, throws and ends as 0.
            return std::stoi(value.get<std::string>());
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

} // namespace

void CertificateType::setValueForKey(const nlohmann::json& value, const std::string& key)
{
    if (key == "typeName")
        m_typeName = value.is_string() ? value.get<std::string>() : std::string();
    else if (key == "typeCode")
        m_typeCode = integerOf(value);
    else if (key == "count")
        m_count = integerOf(value);
}
