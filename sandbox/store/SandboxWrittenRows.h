#pragma once

#include "SandboxStoreChanges.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

// What the store file holds of the rows the state has read from it or handed to its committer: a
// fingerprint of each row's text (its length and hash), by table and key, so that a row marked as
// changed is compared with it in memory, not read again from the file. Reading from the file while
// the state is held costs a read transaction whose page cache the committer's last commit has made
// stale, for every request that changes a row. Rows are let go of with their user. Only rows that
// are known are answered: for any other the caller asks the file.
class SandboxWrittenRows {
public:
    using Row = SandboxStoreChanges::Row;

    // A row of `user` as read from the file.
    void read(const std::string& table, const std::string& user, const std::string& key, const std::string& text);
    // Every row of `user` in `table` has been read: a key not known is not in the file.
    void readAll(const std::string& table, const std::string& user);
    // The rows handed over, written from now on for whoever compares with them.
    void handed(const SandboxStoreChanges& changes);
    // Whether the file holds `row` as it is (none for a deletion: that it holds no such row); none
    // when that is not known here.
    std::optional<bool> holds(const std::string& table, const Row& row) const;
    // Lets go of a user's rows of a table.
    void forget(const std::string& table, const std::string& user);
    // Lets go of everything (after a change that could not be written).
    void clear();

private:
    struct Written {
        std::string user;
        size_t length = 0;
        size_t hash = 0;
    };
    void keep(const std::string& table, const std::string& user, const std::string& key, const std::string& text);

    std::unordered_map<std::string, std::unordered_map<std::string, Written>> m_rows; // table, key
    std::map<std::pair<std::string, std::string>, std::set<std::string>> m_keysOf;    // table and user: keys
    std::set<std::pair<std::string, std::string>> m_whole; // table and user: every row of theirs known
};
