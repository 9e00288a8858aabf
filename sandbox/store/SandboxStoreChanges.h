#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// What one write changes in the store file: rows by table, uploaded files added (path to bytes) and
// removed.
struct SandboxStoreChanges {
    // One row as written: no body deletes it.
    struct Row {
        std::string key;
        std::string user;
        std::string lookup;
        std::optional<std::string> body;
    };

    std::map<std::string, std::vector<Row>> rows;
    std::map<std::string, std::shared_ptr<const std::string>> addedFiles;
    std::set<std::string> removedFiles;
    bool empty() const { return rows.empty() && addedFiles.empty() && removedFiles.empty(); }
};
