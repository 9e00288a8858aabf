/*
 * Builds a multipart/form-data request body by appending each part to one growing string. The
 * constructor draws the boundary once, the append methods open their parts with it, and body()
 * adds the closing boundary to a copy, so parts can still be appended after it was called.
 */
#include "MultipartFormData.h"

#include <cstdio>
#include <random>

namespace {
// A quoted header parameter cannot hold a quote or a line break; they are escaped so that a name
// cannot end its header early.
std::string quotedParameter(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '"')
            escaped += "%22";
        else if (c == '\r')
            escaped += "%0D";
        else if (c == '\n')
            escaped += "%0A";
        else
            escaped += c;
    }
    return escaped;
}

// Drops line breaks instead of escaping them, so the value stays on its one header line:
// "text/plain\r\nX" becomes "text/plainX".
std::string headerValue(const std::string& text)
{
    std::string clean;
    for (const char c : text) {
        if (c != '\r' && c != '\n')
            clean += c;
    }
    return clean;
}
} // namespace

MultipartFormData::MultipartFormData()
{
    std::random_device device;
    std::uniform_int_distribution<unsigned> distribution;
    char text[32];
    // Each draw is padded to eight hex digits, so the 16 characters and their terminator fit in
    // the 32 bytes.
    std::snprintf(text, sizeof text, "%08X%08X", distribution(device), distribution(device));
    m_boundary = std::string("Boundary+") + text;
}

void MultipartFormData::appendField(const std::string& name, const std::string& value)
{
    m_body += "--" + m_boundary + "\r\n";
    m_body += "Content-Disposition: form-data; name=\"" + quotedParameter(name) + "\"\r\n\r\n";
    m_body += value;
    m_body += "\r\n";
}

void MultipartFormData::appendFile(const std::string& name, const std::string& fileName, const std::string& mimeType,
                                   const std::string& bytes)
{
    m_body += "--" + m_boundary + "\r\n";
    m_body += "Content-Disposition: form-data; name=\"" + quotedParameter(name) + "\"; filename=\"" +
              quotedParameter(fileName) + "\"\r\n";
    m_body += "Content-Type: " + headerValue(mimeType) + "\r\n\r\n";
    // Appended by length and unescaped, so file contents with zero bytes stay whole.
    m_body += bytes;
    m_body += "\r\n";
}

std::string MultipartFormData::contentType() const
{
    return "multipart/form-data; boundary=" + m_boundary;
}

std::string MultipartFormData::body() const
{
    return m_body + "--" + m_boundary + "--\r\n";
}
