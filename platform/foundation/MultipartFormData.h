#pragma once

#include <string>

// A multipart/form-data body with a random boundary and CRLF line ends.
class MultipartFormData {
public:
    MultipartFormData();
    void appendField(const std::string& name, const std::string& value);
    void appendFile(const std::string& name, const std::string& fileName, const std::string& mimeType,
                    const std::string& bytes);
    std::string contentType() const; // "multipart/form-data; boundary=..."
    std::string body() const;        // the parts followed by the closing boundary
    const std::string& boundary() const { return m_boundary; }

private:
    std::string m_boundary;
    std::string m_body;
};
