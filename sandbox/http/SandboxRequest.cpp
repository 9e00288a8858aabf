/*
 * Lookups on a request's parameters and headers, where a missing entry gives a fallback or nothing
 * rather than an error.
 */
#include "SandboxRequest.h"

std::string SandboxRequest::param(const std::string& key, const std::string& fallback) const
{
    auto it = parameters.find(key);
    // A value that is not a string also gives the fallback, though hasParam() reports it.
    return it != parameters.end() && it->is_string() ? it->get<std::string>() : fallback;
}

std::string SandboxRequest::withBaseURL(const std::string& text) const
{
    std::string result = text;
    const std::string marker = "{base}";
    // The search resumes after the inserted address, so the inserted text is never expanded again.
    for (size_t at = result.find(marker); at != std::string::npos; at = result.find(marker, at + baseURL.size()))
        result.replace(at, marker.size(), baseURL);
    return result;
}

bool SandboxRequest::hasParam(const std::string& key) const
{
    return parameters.contains(key);
}

std::optional<std::string> SandboxRequest::header(const std::string& name) const
{
    auto it = headers.find(name);
    if (it == headers.end())
        return std::nullopt;
    return it->second;
}
