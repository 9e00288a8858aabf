#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// The application bundle: the `resources/` folder found through $TRAVONIX_RESOURCES, next to the
// executable (or one or two folders up), or in the source tree.
class NSBundle {
public:
    static NSBundle& mainBundle();
    explicit NSBundle(std::string path);

    const std::string& bundlePath() const { return m_path; }
    // "name.type" in the bundle (also "name@2x.type" for pictures), or nullopt when missing. A file
    // in a subfolder is found by its name too, as resources are one flat set on the phone.
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type) const;

    std::optional<nlohmann::json> plistResource(const std::string& name) const; // name of type "plist"
    // The same property list without a copy: bundle files do not change, so each is read once and
    // later calls look at no file. Null when missing or damaged.
    std::shared_ptr<const nlohmann::json> sharedPlistResource(const std::string& name) const;
    std::optional<nlohmann::json> jsonResource(const std::string& name) const; // name of type "json"
    std::optional<std::string> textResource(const std::string& name, const std::string& type) const;

    // Info.plist: CFBundleShortVersionString, CFBundleName, CFBundleIdentifier, ...
    nlohmann::json infoDictionary() const;
    std::string objectForInfoDictionaryKey(const std::string& key) const;

    // Points the main bundle at another folder (tests).
    static void setMainBundlePath(const std::string& path);

private:
    struct Cache;
    std::optional<std::string> findFile(const std::string& fileName) const;

    std::string m_path;
    std::shared_ptr<Cache> m_cache; // file index of subfolders and the info dictionary, read once
};
