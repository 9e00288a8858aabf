#include "NSUserDefaults.h"

#include "FileWriteQueue.h"
#include "JSONParsing.h"
#include "NSBundle.h"
#include "NSFileManager.h"
#include "NSLog.h"
#include "PropertyList.h"
#include "TextUtils.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <strings.h>

namespace {

std::string standardPath()
{
    std::string identifier = NSBundle::mainBundle().objectForInfoDictionaryKey("CFBundleIdentifier");
    // Without an identifier in the Info.plist the defaults are named after the program.
    if (identifier.empty() || identifier.find('/') != std::string::npos || identifier[0] == '.')
        identifier = program_invocation_short_name;
    return NSFileManager::preferencesDirectory() + "/" + identifier + ".plist";
}

// A number's text the way the phone prints it: integers without a decimal point.
std::string numberText(const nlohmann::json& value)
{
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
            return std::to_string(static_cast<long long>(number));
    }
    return value.dump();
}

long clampToLong(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lowest = static_cast<double>(std::numeric_limits<long>::min());
    constexpr double highest = static_cast<double>(std::numeric_limits<long>::max());
    if (value <= lowest)
        return std::numeric_limits<long>::min();
    if (value >= highest)
        return std::numeric_limits<long>::max();
    return static_cast<long>(value);
}

// The leading number of a text (white space skipped), 0 when there is none.
double leadingNumber(const std::string& text)
{
    size_t start = text.find_first_not_of(" \t\n\r");
    if (start == std::string::npos)
        return 0;
    if (text[start] == '+')
        ++start;
    double value = 0;
    std::from_chars(text.data() + start, text.data() + text.size(), value);
    return value;
}

} // namespace

NSUserDefaults& NSUserDefaults::standardUserDefaults()
{
    // Never destroyed, so late writers during process exit still find it.
    static auto* defaults = new NSUserDefaults(standardPath());
    return *defaults;
}

void NSUserDefaults::resetStandardUserDefaults()
{
    NSUserDefaults& defaults = standardUserDefaults();
    FileWriteQueue::waitUntilWritten(defaults.path());
    {
        std::lock_guard lock(defaults.m_mutex);
        defaults.m_path = standardPath();
    }
    defaults.reload();
}

NSUserDefaults::NSUserDefaults(std::string path) : m_path(std::move(path))
{
    reload();
}

NSUserDefaults::~NSUserDefaults()
{
    // Its queued writes tell it how they went.
    FileWriteQueue::waitUntilWritten(m_path);
}

void NSUserDefaults::reload()
{
    // Waited for outside the lock: a finished write takes it to say how it went.
    FileWriteQueue::waitUntilWritten(path());
    std::lock_guard lock(m_mutex);
    m_values = nlohmann::json::object();
    m_dates = nlohmann::json::object();
    m_written = false;
    auto bytes = NSFileManager::defaultManager().contentsAtPath(m_path);
    if (!bytes)
        return; // no file yet
    nlohmann::json dates;
    auto values = PropertyList::parseDictionary(*bytes, dates);
    if (!values) {
        NSLog("NSUserDefaults: " + m_path + " is not a readable property list; starting empty");
        return;
    }
    m_values = std::move(*values);
    m_dates = std::move(dates);
    m_written = true;
}

bool NSUserDefaults::synchronize()
{
    // Values are written through as they are set, so the file is rewritten only when it does not
    // hold them yet: never written, or its last write failed. A rewrite costs the caller a
    // millisecond or more of the disk's time.
    // Waits for the writes queued, outside the lock: a finished write takes it to say how it went.
    FileWriteQueue::waitUntilWritten(path());
    std::lock_guard lock(m_mutex);
    return m_written || writeLocked();
}

bool NSUserDefaults::writeLocked()
{
    const std::string bytes = PropertyList::toBinaryDictionary(m_values, m_dates);
    auto& files = NSFileManager::defaultManager();
    if (const auto slash = m_path.rfind('/'); slash != std::string::npos && slash > 0)
        files.createDirectoryAtPath(m_path.substr(0, slash));
    m_written = !bytes.empty() && files.createFileAtPath(m_path, bytes, true);
    if (!m_written)
        NSLog("NSUserDefaults: cannot write " + m_path);
    return m_written;
}

std::optional<nlohmann::json> NSUserDefaults::objectForKey(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return *it;
}

std::optional<std::string> NSUserDefaults::stringForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    if (!value)
        return std::nullopt;
    if (value->is_string())
        return value->get<std::string>();
    if (value->is_boolean())
        return std::string(value->get<bool>() ? "1" : "0");
    if (value->is_number())
        return numberText(*value);
    return std::nullopt;
}

bool NSUserDefaults::boolForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number())
        return value->get<double>() != 0;
    if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        if (strcasecmp(text.c_str(), "yes") == 0 || strcasecmp(text.c_str(), "true") == 0)
            return true;
        return leadingNumber(text) != 0;
    }
    return false;
}

long NSUserDefaults::integerForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    if (!value)
        return 0;
    if (value->is_number_integer())
        return value->get<long>();
    if (value->is_number_float())
        return clampToLong(value->get<double>());
    if (value->is_boolean())
        return value->get<bool>() ? 1 : 0;
    if (value->is_string())
        return clampToLong(leadingNumber(value->get_ref<const std::string&>()));
    return 0;
}

double NSUserDefaults::doubleForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    if (!value)
        return 0;
    if (value->is_number())
        return value->get<double>();
    if (value->is_boolean())
        return value->get<bool>() ? 1 : 0;
    if (value->is_string())
        return leadingNumber(value->get_ref<const std::string&>());
    return 0;
}

std::optional<double> NSUserDefaults::dateForKey(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end() || !m_dates.contains(key) || !it->is_number())
        return std::nullopt;
    return it->get<double>();
}

void NSUserDefaults::store(const std::string& key, const nlohmann::json& value, bool isDate)
{
    // The file could not hold such a key or value faithfully: refuse it rather than store it damaged.
    if (!TextUtils::isValidUTF8(key) || key.find('\0') != std::string::npos || !JSONParsing::isWellFormed(value)) {
        NSLog("NSUserDefaults: refused a value for a key or text that is not valid UTF-8 (or nests too deeply)");
        return;
    }
    std::lock_guard lock(m_mutex);
    if (value.is_null() || value.is_discarded()) {
        if (!m_values.contains(key))
            return;
        m_values.erase(key);
        m_dates.erase(key);
    } else {
        auto it = m_values.find(key);
        // Nothing changed (compared as text, so that 1 and 1.0 differ): no write.
        if (it != m_values.end() && m_dates.contains(key) == isDate && it->dump() == value.dump())
            return;
        m_values[key] = value;
        if (isDate)
            m_dates[key] = true;
        else
            m_dates.erase(key);
    }
    // Written through at once, off the main thread: a value set is never lost to a process that
    // ends without a save (its exit waits for the queued writes).
    queueWriteLocked();
}

void NSUserDefaults::queueWriteLocked()
{
    std::string bytes = PropertyList::toBinaryDictionary(m_values, m_dates);
    m_written = false;
    if (const auto slash = m_path.rfind('/'); slash != std::string::npos && slash > 0)
        NSFileManager::defaultManager().createDirectoryAtPath(m_path.substr(0, slash));
    if (bytes.empty() || !FileWriteQueue::canWrite(m_path)) {
        NSLog("NSUserDefaults: cannot write " + m_path);
        return;
    }
    FileWriteQueue::write(m_path, std::move(bytes), true, [this, path = m_path](bool written) {
        std::lock_guard lock(m_mutex);
        m_written = written;
        if (!written)
            NSLog("NSUserDefaults: cannot write " + path);
    });
}

void NSUserDefaults::setObject(const nlohmann::json& value, const std::string& key)
{
    store(key, value, false);
}
void NSUserDefaults::setBool(bool value, const std::string& key)
{
    store(key, value, false);
}
void NSUserDefaults::setInteger(long value, const std::string& key)
{
    store(key, value, false);
}
void NSUserDefaults::setDouble(double value, const std::string& key)
{
    store(key, value, false);
}
void NSUserDefaults::setDate(double secondsSince1970, const std::string& key)
{
    store(key, secondsSince1970, true);
}
void NSUserDefaults::removeObjectForKey(const std::string& key)
{
    store(key, nullptr, false);
}
