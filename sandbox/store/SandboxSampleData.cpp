/*
 * Loads a JSON file by name on its first request and keeps the outcome, failure included: a
 * missing or malformed file is remembered as null and not tried again.
 */
#include "SandboxSampleData.h"

#include "JSONParsing.h"

#include <fstream>
#include <sstream>

const nlohmann::json& SandboxSampleData::data(const std::string& name) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_files.find(name);
    if (it != m_files.end())
        return it->second;
    nlohmann::json value;
    std::ifstream file(m_directory + "/" + name + ".json", std::ios::binary);
    if (file) {
        std::stringstream text;
        text << file.rdbuf();
        value = JSONParsing::parse(text.str());
        if (value.is_discarded())
            value = nullptr;
    }
    // Entries of a std::map do not move when others are added, so references handed out earlier
    // hold.
    return m_files.emplace(name, std::move(value)).first->second;
}
