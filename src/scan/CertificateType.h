#pragma once

#include <nlohmann/json.hpp>

#include <string>

// A document type the card scanner can read: its display name and the recognition kit's type.
class CertificateType {
public:
    static constexpr int kIDCard = 2;
    static constexpr int kPassport = 13;
    static constexpr int kHongKongMacaoPermit = 22;
    static constexpr int kMachineReadableZone = 3000;

    CertificateType() = default;
    CertificateType(std::string typeName, int typeCode, int count)
        : m_typeName(std::move(typeName)), m_typeCode(typeCode), m_count(count)
    {
    }

    const std::string& typeName() const { return m_typeName; }
    void setTypeName(const std::string& name) { m_typeName = name; }
    int typeCode() const { return m_typeCode; }
    void setTypeCode(int code) { m_typeCode = code; }
    int count() const { return m_count; }
    void setCount(int count) { m_count = count; }

    // Key-value coding: "typeName", "typeCode" and "count"; any other key is ignored.
    void setValueForKey(const nlohmann::json& value, const std::string& key);

private:
    std::string m_typeName;
    int m_typeCode = 0;
    int m_count = 0;
};
