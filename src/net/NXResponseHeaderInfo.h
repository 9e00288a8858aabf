#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The reply header "x-travonix-res" ("code/uid/did/sid/format") as the newer request core reads it.
class NXResponseHeaderInfo {
public:
    NXResponseHeaderInfo() = default;
    // Parts split at "/": integers take their leading decimal integer (0 without one), texts the part
    // unchanged; fields without a part read as 0 or absent.
    explicit NXResponseHeaderInfo(const std::string& value);

    int64_t resCode() const { return m_resCode; }
    int64_t uid() const { return m_uid; }
    const std::optional<std::string>& did() const { return m_did; }
    const std::optional<std::string>& sid() const { return m_sid; }
    int64_t format() const { return m_format; }

    void setResCode(int64_t value) { m_resCode = value; }
    void setUid(int64_t value) { m_uid = value; }
    void setDid(std::optional<std::string> value) { m_did = std::move(value); }
    void setSid(std::optional<std::string> value) { m_sid = std::move(value); }
    void setFormat(int64_t value) { m_format = value; }

private:
    int64_t m_resCode = 0;
    int64_t m_uid = 0;
    std::optional<std::string> m_did;
    std::optional<std::string> m_sid;
    int64_t m_format = 0;
};
