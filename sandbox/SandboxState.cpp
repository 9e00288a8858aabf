#include "SandboxState.h"

#include "Digest.h"
#include "JSONParsing.h"

#include <cctype>
#include <fstream>
#include <sstream>

SandboxState::SandboxState(std::string dataDirectory) : m_dataDirectory(std::move(dataDirectory)) {}

std::string SandboxState::nextId()
{
    return std::to_string(m_nextId++);
}

const nlohmann::json& SandboxState::data(const std::string& name)
{
    auto it = m_data.find(name);
    if (it != m_data.end())
        return it->second;
    nlohmann::json value;
    std::ifstream file(m_dataDirectory + "/" + name + ".json", std::ios::binary);
    if (file) {
        std::stringstream text;
        text << file.rdbuf();
        value = JSONParsing::parse(text.str());
        if (value.is_discarded())
            value = nullptr;
    }
    return m_data.emplace(name, std::move(value)).first->second;
}

std::string SandboxState::storeUpload(const std::string& fileName, std::string bytes, std::string contentType)
{
    std::string extension;
    const size_t dot = fileName.rfind('.');
    if (dot != std::string::npos && fileName.size() - dot <= 6) {
        extension = fileName.substr(dot);
        for (size_t i = 1; i < extension.size(); ++i)
            if (!std::isalnum(static_cast<unsigned char>(extension[i])))
                extension.clear();
    }
    const std::string path = "upload/" + randomUUIDString() + extension;
    while (!m_uploadOrder.empty() && m_uploadBytes + bytes.size() > kMaxUploadBytes) {
        auto oldest = m_uploads.find(m_uploadOrder.front());
        m_uploadBytes -= oldest->second.bytes.size();
        m_uploads.erase(oldest);
        m_uploadOrder.pop_front();
    }
    m_uploadBytes += bytes.size();
    m_uploadOrder.push_back(path);
    m_uploads[path] = UploadedFile{std::move(bytes), std::move(contentType)};
    return path;
}

std::optional<SandboxState::UploadedFile> SandboxState::upload(const std::string& path) const
{
    auto it = m_uploads.find(path);
    if (it == m_uploads.end())
        return std::nullopt;
    return it->second;
}
