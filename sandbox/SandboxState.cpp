#include "SandboxState.h"

#include "Digest.h"

#include <cctype>
#include <mutex>
#include <random>

SandboxState::SandboxState(std::string dataDirectory) : m_sampleData(std::move(dataDirectory)) {}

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
