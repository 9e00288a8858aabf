#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

// One table of a store, kept as rows of the store file ("<store>_<name>"): each record a row under
// its key, with the user it belongs to (the body's field `userField`, or the key itself when
// `keyedByUser`) and one looked-up value (the body's `lookupFields`, joined by "/"), both indexed.
struct SandboxTable {
    std::string name;
    std::string userField;
    std::vector<std::string> lookupFields;
    bool keyedByUser = false;
};

// Called with each row of a table: its key and body.
using SandboxRowVisitor = std::function<void(const std::string& key, const nlohmann::json& body)>;
