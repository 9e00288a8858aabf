#include "SandboxState.h"

#include "Digest.h"
#include "JSONParsing.h"

#include <cctype>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>

SandboxState::SandboxState(std::string dataDirectory) : m_dataDirectory(std::move(dataDirectory)) {}

std::string SandboxState::nextId()
{
    return std::to_string(m_nextId++);
}

std::string SandboxState::randomDigits(size_t count)
{
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    std::lock_guard lock(mutex);
    std::string digits;
    for (size_t i = 0; i < count; ++i)
        digits += static_cast<char>('0' + random() % 10);
    return digits;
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
