#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

struct sqlite3;
class HomeLock;

// The file in which a sandbox keeps what people did across restarts: one SQLite database in a folder
// of its own, holding each store's tables as one JSON document, the uploaded files, and the version of
// its layout. A write is one transaction, synchronised to the disk before it returns, so that a reply
// sent after it loses nothing to a crash. One server at a time holds the folder.
class SandboxStoreFile {
public:
    // The layout this build writes and reads; a store of another one is refused whole.
    static constexpr int kSchemaVersion = 1;
    static constexpr const char* kFileName = "sandbox.sqlite";

    // What one write changes: documents by store name (JSON text), uploaded files added (path to
    // bytes) and removed.
    struct Changes {
        std::map<std::string, std::string> documents;
        std::map<std::string, std::string> addedFiles;
        std::set<std::string> removedFiles;
        bool empty() const { return documents.empty() && addedFiles.empty() && removedFiles.empty(); }
    };

    // Opens the store in `folder` (made when missing) for this server alone, having read and checked
    // every document in it; null with the reason in `error` when it cannot be used: another server
    // holds it, it is not a sandbox store, another build's layout, or a document is damaged.
    static std::unique_ptr<SandboxStoreFile> open(const std::string& folder, std::string& error);
    ~SandboxStoreFile();
    SandboxStoreFile(const SandboxStoreFile&) = delete;
    SandboxStoreFile& operator=(const SandboxStoreFile&) = delete;

    const std::string& folder() const { return m_folder; }
    // Whether the file held no document when it was opened.
    bool isNew() const { return m_new; }
    // The document of a store as it was at open; empty when there is none. Forgotten once read.
    std::string document(const std::string& name) const;
    void forget(const std::string& name) { m_documents.erase(name); }
    // The uploaded files as written last, path to bytes.
    std::map<std::string, std::string> files();
    // Writes the changes in one transaction; false with the reason in `error`, nothing written.
    bool write(const Changes& changes, std::string& error);

private:
    SandboxStoreFile(std::string folder, std::unique_ptr<HomeLock> lock, sqlite3* db);
    bool execute(const char* sql, std::string& error);
    bool readDocuments(std::string& error);
    bool readRows(std::string& error);
    bool writeChanges(const Changes& changes, std::string& error);

    std::string m_folder;
    std::unique_ptr<HomeLock> m_lock;
    sqlite3* m_db = nullptr;
    std::map<std::string, std::string> m_documents; // not yet read
    bool m_new = true;
};
