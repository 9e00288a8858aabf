#pragma once

#include <nlohmann/json.hpp>

#include <mutex>
#include <optional>
#include <string>

// User defaults: small values under text keys, kept in a property-list file
// ("Library/Preferences/<bundle id>.plist" under the application home). Values are JSON:
// text, booleans, integers, doubles, arrays and dictionaries; dates are stored as plist dates and
// read back as seconds since 1970. An absent key reads as nullopt, distinct from an empty value.
// Each change is written through off the main thread (FileWriteQueue).
class NSUserDefaults {
public:
    static NSUserDefaults& standardUserDefaults();
    explicit NSUserDefaults(std::string path);
    ~NSUserDefaults();
    NSUserDefaults(const NSUserDefaults&) = delete;
    NSUserDefaults& operator=(const NSUserDefaults&) = delete;

    std::optional<nlohmann::json> objectForKey(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const; // numbers read as their text
    bool boolForKey(const std::string& key) const;                         // absent reads false
    long integerForKey(const std::string& key) const;                      // absent reads 0
    double doubleForKey(const std::string& key) const;
    std::optional<double> dateForKey(const std::string& key) const; // seconds since 1970

    // Null removes the key. A key or text that is not valid UTF-8 is refused (logged, nothing changes).
    void setObject(const nlohmann::json& value, const std::string& key);
    void setBool(bool value, const std::string& key);
    void setInteger(long value, const std::string& key);
    void setDouble(double value, const std::string& key);
    void setDate(double secondsSince1970, const std::string& key);
    void removeObjectForKey(const std::string& key);

    // Waits for the writes queued, then writes the file atomically (a temporary file, then rename)
    // unless it holds every value set already. Returns whether the file holds them.
    bool synchronize();

    // Reads the file again, dropping unsaved values; a corrupt file reads as empty and is reported
    // on standard error.
    void reload();
    const std::string& path() const { return m_path; }

    // Re-reads the standard defaults from the current application home (between tests).
    static void resetStandardUserDefaults();

private:
    void store(const std::string& key, const nlohmann::json& value, bool isDate);
    bool writeLocked();
    void queueWriteLocked();

    std::string m_path;
    mutable std::mutex m_mutex;
    nlohmann::json m_values = nlohmann::json::object();
    nlohmann::json m_dates = nlohmann::json::object(); // keys whose value is a date
    bool m_written = false;                            // the file holds what is in memory
};
