/*
 * Splits a slash-separated reply header value into up to five fields by position, the first,
 * second and fifth as integers, the other two as text.
 */
#include "net/NXResponseHeaderInfo.h"

#include "common/ModelMapping.h"

#include <vector>

namespace {

int64_t leadingInteger(const std::string& part)
{
    return ModelMapping::integerOf(nlohmann::json(part)).value_or(0);
}

} // namespace

NXResponseHeaderInfo::NXResponseHeaderInfo(const std::string& value)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t slash = value.find('/', start);
        parts.push_back(value.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    // Each field is guarded by its own position: "0/12/ab" leaves m_sid absent, while "0/12/ab/"
    // sets it to an empty text.
    if (parts.size() > 0)
        m_resCode = leadingInteger(parts[0]);
    if (parts.size() > 1)
        m_uid = leadingInteger(parts[1]);
    if (parts.size() > 2)
        m_did = parts[2];
    if (parts.size() > 3)
        m_sid = parts[3];
    if (parts.size() > 4)
        m_format = leadingInteger(parts[4]);
}
