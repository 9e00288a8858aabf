/*
 * Finds the resource folder of the application and reads property lists, JSON and text from it by
 * resource name. A lookup tries the exact path first and then an index of the subfolders, built on
 * the first lookup that needs it. The index, the parsed property lists and the info dictionary
 * live in one cache behind a mutex, which is let go while files are located and parsed. Missing
 * resources come back as an empty result; damaged property lists and JSON are also logged.
 */
#include "NSBundle.h"

#include "JSONParsing.h"
#include "NSFileManager.h"
#include "NSLog.h"
#include "PropertyList.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

struct NSBundle::Cache {
    std::mutex mutex;
    // Set before the walk, so an index cut short by an error is kept and not built again.
    bool indexed = false;
    std::map<std::string, std::string> filesByName; // file name -> path, for files in subfolders
    std::optional<nlohmann::json> info;
    // name -> contents of the property lists read so far; bundle files do not change
    std::map<std::string, std::shared_ptr<const nlohmann::json>> plists;
};

namespace {

// The overloads that take an error code report failure as false instead of throwing.
bool isBundle(const fs::path& folder)
{
    std::error_code error;
    return fs::is_directory(folder, error) && fs::is_regular_file(folder / "Info.plist", error);
}

// A configured folder only has to exist; the folders near the executable must also hold an
// Info.plist, so an unrelated "resources" folder is passed over.
std::string locateMainBundle()
{
    if (const char* configured = std::getenv("TRAVONIX_RESOURCES"); configured && *configured) {
        std::error_code error;
        if (fs::is_directory(configured, error))
            return configured;
    }
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        fs::path folder = executable.parent_path();
        // Looks in the executable's folder and the two above it: for /opt/app/build/bin/run these
        // are /opt/app/build/bin, /opt/app/build and /opt/app.
        for (int level = 0; level < 3 && !folder.empty(); ++level, folder = folder.parent_path()) {
            if (isBundle(folder / "resources"))
                return (folder / "resources").string();
            if (folder == folder.root_path())
                break;
        }
    }
    return TRAVONIX_SOURCE_RESOURCES;
}

// Resource names are names inside the bundle: no absolute paths and no way out of it.
bool isSafeName(const std::string& fileName)
{
    if (fileName.empty() || fileName.front() == '/')
        return false;
    // Compares whole path components, so "a..b.png" passes while "img/../../x" is refused.
    for (const auto& part : fs::path(fileName))
        if (part == "..")
            return false;
    return true;
}

} // namespace

NSBundle::NSBundle(std::string path) : m_path(std::move(path)), m_cache(std::make_shared<Cache>()) {}

NSBundle& NSBundle::mainBundle()
{
    static NSBundle bundle(locateMainBundle());
    return bundle;
}

// A new cache goes with the new path, since the old one holds the index and contents of the former
// folder. The swap takes no lock, so no other thread may be using the bundle meanwhile.
void NSBundle::setMainBundlePath(const std::string& path)
{
    NSBundle& bundle = mainBundle();
    bundle.m_path = path;
    bundle.m_cache = std::make_shared<Cache>();
}

std::optional<std::string> NSBundle::findFile(const std::string& fileName) const
{
    if (!isSafeName(fileName))
        return std::nullopt;
    std::error_code error;
    const fs::path direct = fs::path(m_path) / fileName;
    if (fs::is_regular_file(direct, error))
        return direct.string();
    // The index knows bare file names only, so a name with a folder in it has had its one chance
    // above.
    if (fileName.find('/') != std::string::npos)
        return std::nullopt;

    std::lock_guard lock(m_cache->mutex);
    if (!m_cache->indexed) {
        m_cache->indexed = true;
        // Sorted walk so that a name present in two subfolders resolves the same way every time.
        std::map<std::string, std::string> found;
        for (auto it = fs::recursive_directory_iterator(m_path, fs::directory_options::skip_permission_denied, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            // Depth 0 is the bundle folder itself, whose files the direct check already finds.
            if (it->is_regular_file(error) && it.depth() > 0) {
                const std::string path = it->path().string();
                auto [slot, inserted] = found.emplace(it->path().filename().string(), path);
                // Directory order is not fixed, so the smaller path wins: of a/x.png and b/x.png,
                // a/x.png is kept whichever comes first.
                if (!inserted && path < slot->second)
                    slot->second = path;
            }
        }
        m_cache->filesByName = std::move(found);
    }
    auto it = m_cache->filesByName.find(fileName);
    if (it == m_cache->filesByName.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::string> NSBundle::pathForResource(const std::string& name, const std::string& type) const
{
    if (name.empty())
        return std::nullopt;
    const std::string suffix = type.empty() ? std::string() : "." + type;
    if (auto path = findFile(name + suffix))
        return path;
    if (!type.empty())
        return findFile(name + "@2x" + suffix);
    return std::nullopt;
}

std::optional<nlohmann::json> NSBundle::plistResource(const std::string& name) const
{
    auto value = sharedPlistResource(name);
    if (!value)
        return std::nullopt;
    return *value;
}

std::shared_ptr<const nlohmann::json> NSBundle::sharedPlistResource(const std::string& name) const
{
    {
        std::lock_guard lock(m_cache->mutex);
        if (auto it = m_cache->plists.find(name); it != m_cache->plists.end())
            return it->second;
    }
    // The lock must be released by now: findFile takes the same mutex, which is not recursive, and
    // would deadlock.
    auto path = pathForResource(name, "plist");
    if (!path)
        return nullptr;
    auto value = PropertyList::readFile(*path);
    if (!value) {
        NSLog("Configuration error: the bundle file " + *path + " is damaged or not a property list");
        return nullptr;
    }
    auto shared = std::make_shared<const nlohmann::json>(std::move(*value));
    std::lock_guard lock(m_cache->mutex);
    // Two threads may both have read the file; emplace keeps the first value, so both return the
    // same object. Failures are not stored, so a later call tries the file again.
    return m_cache->plists.emplace(name, std::move(shared)).first->second;
}

std::optional<nlohmann::json> NSBundle::jsonResource(const std::string& name) const
{
    auto text = textResource(name, "json");
    if (!text)
        return std::nullopt;
    nlohmann::json value = JSONParsing::parse(*text);
    if (value.is_discarded()) {
        NSLog("Configuration error: the bundle file " + pathForResource(name, "json").value_or(name) +
              " is damaged or not JSON");
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> NSBundle::textResource(const std::string& name, const std::string& type) const
{
    auto path = pathForResource(name, type);
    if (!path)
        return std::nullopt;
    return NSFileManager::defaultManager().contentsAtPath(*path);
}

nlohmann::json NSBundle::infoDictionary() const
{
    {
        std::lock_guard lock(m_cache->mutex);
        if (m_cache->info)
            return *m_cache->info;
    }
    const std::string infoPath = (fs::path(m_path) / "Info.plist").string();
    std::optional<nlohmann::json> info = PropertyList::readFile(infoPath);
    if (!info || !info->is_object()) {
        if (NSFileManager::defaultManager().fileExistsAtPath(infoPath))
            NSLog("Configuration error: the bundle file " + infoPath + " is damaged or not a dictionary");
        // A missing or damaged file is cached as an empty dictionary, so callers can rely on an
        // object and later calls do not read the file again.
        info = nlohmann::json::object();
    }
    std::lock_guard lock(m_cache->mutex);
    m_cache->info = *info;
    return *info;
}

std::string NSBundle::objectForInfoDictionaryKey(const std::string& key) const
{
    const nlohmann::json info = infoDictionary();
    auto it = info.find(key);
    if (it == info.end() || it->is_null())
        return {};
    // Strings come back without quotes and other values as their JSON text: true gives "true" and
    // 42 gives "42".
    return it->is_string() ? it->get<std::string>() : it->dump();
}
