#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

// Keyed archives: a record of named values (a JSON object) written to a file as a binary property
// list, atomically (a temporary file, then rename), readable and writable by the owner only.
class NSKeyedArchiver {
public:
    static bool archiveRootObject(const nlohmann::json& record, const std::string& path);
    // The same written off the calling thread (FileWriteQueue): false at once when the record or the
    // path cannot be written; `finished` runs on the writing thread with whether the file was.
    static bool archiveRootObjectInBackground(const nlohmann::json& record, const std::string& path,
                                              std::function<void(bool written)> finished = nullptr);
};

class NSKeyedUnarchiver {
public:
    // A missing or corrupt file unarchives to nothing.
    static std::optional<nlohmann::json> unarchiveObjectWithFile(const std::string& path);
};
