#pragma once

#include <optional>
#include <string>

// Files and the application's folders. The application home is $TRAVONIX_HOME, else
// "$XDG_DATA_HOME/travonix" (or "~/.local/share/travonix"); it holds "Documents", "Library/Caches",
// "Library/Preferences" and "tmp", made on first use and readable by the owner only. What a file
// is asked or changed here waits for the writes of it still queued off the main thread first.
class NSFileManager {
public:
    static NSFileManager& defaultManager();

    static std::string homeDirectory();
    static std::string documentsDirectory();
    static std::string cachesDirectory();
    static std::string preferencesDirectory();
    static std::string temporaryDirectory();

    bool fileExistsAtPath(const std::string& path) const;
    bool removeItemAtPath(const std::string& path) const;
    bool createDirectoryAtPath(const std::string& path) const; // with intermediate folders, made 0700
    std::optional<std::string> contentsAtPath(const std::string& path) const;
    // Writes atomically (temporary file in the same folder, then rename). `ownerOnly` gives mode 0600.
    bool createFileAtPath(const std::string& path, const std::string& bytes, bool ownerOnly = false) const;
    long long fileSizeAtPath(const std::string& path) const; // -1 when missing
};
