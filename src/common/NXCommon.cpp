/*
 * Formats and reads dates, builds local and server paths, tests texts, and finds the device's
 * addresses. The date functions work on seconds since 1970 and make a formatter for each call;
 * those for server days also pin its time zone. Local paths start from the folders the file
 * manager reports. The public address and the city both come from one lookup page, fetched while
 * the caller waits and then searched for a single key.
 */
#include "common/NXCommon.h"

#include "Digest.h"
#include "JSONParsing.h"
#include "NSFileManager.h"
#include "NSRunLoop.h"
#include "NSURLSession.h"
#include "TextUtils.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>

namespace {

// Hosts of the two helpers that no feature calls; fixed, as their services are.
constexpr const char* kCloudStorageHost = "cdn.travonix.example";
constexpr const char* kAddressLookupURL = "http://ip.travonix.example/cityjson?ie=utf-8";

NSTimeInterval now()
{
    return NSRunLoop::mainRunLoop().now();
}

// Blanks, tabs and the other Unicode space separators (not line breaks) at a UTF-8 position.
size_t whitespaceLength(const std::string& text, size_t at)
{
    // These are multi-byte sequences in UTF-8, so the result is a byte count (2 for U+00A0, 3 for
    // U+3000) by which the caller moves on; 0 means no space starts here.
    static const char* const kSpaces[] = {"\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
                                          "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009",
                                          "\u200A", "\u202F", "\u205F", "\u3000"};
    if (text[at] == ' ' || text[at] == '\t')
        return 1;
    for (const char* space : kSpaces)
        if (text.compare(at, std::char_traits<char>::length(space), space) == 0)
            return std::char_traits<char>::length(space);
    return 0;
}

bool isBlankText(const std::string& text)
{
    // These are the texts Foundation prints for a nil object and for NSNull. They must match
    // exactly; an empty text skips the loop below and counts as blank.
    if (text == "(null)" || text == "<null>")
        return true;
    for (size_t i = 0; i < text.size();) {
        const size_t length = whitespaceLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string capitalizeWords(const std::string& text)
{
    std::string result = text;
    bool startOfWord = true;
    for (char& c : result) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalpha(u)) {
            c = static_cast<char>(startOfWord ? std::toupper(u) : std::tolower(u));
            // Digits and the bytes of non-ASCII letters leave this flag as it is, so "room 3b"
            // becomes "Room 3B" and an accented letter inside a word does not start a new one.
            startOfWord = false;
        } else if (u < 0x80 && !std::isdigit(u)) {
            startOfWord = true;
        }
    }
    return result;
}

// Runs a GET and waits for its body. The completion arrives on the main queue: on the main thread the
// loop keeps turning until it has run; any other thread waits for the main thread to run it.
std::optional<std::string> fetchBlocking(const std::string& url)
{
    struct Result {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
        std::optional<std::string> body;
    };
    // Shared with the completion, which may still run after the wait has timed out and this
    // function has returned.
    auto result = std::make_shared<Result>();
    NSURLRequest request;
    request.url = url;
    // Five seconds more than the request's own timeout, so that the request normally reports its
    // failure before the wait gives up.
    const double limit = request.timeoutInterval + 5;
    auto task = NSURLSession::sharedSession().dataTaskWithRequest(
        request, [result](const std::string& body, const NSHTTPURLResponse*, const std::optional<NSError>& error) {
            std::lock_guard lock(result->mutex);
            if (!error)
                result->body = body;
            result->done = true;
            result->changed.notify_all();
        });
    task->resume();
    // Takes the mutex itself, so it must not be called with the lock held. The waiting branch
    // below tests `done` directly because `wait_for` already holds the lock there.
    auto finished = [result] {
        std::lock_guard lock(result->mutex);
        return result->done;
    };
    if (NSRunLoop::mainRunLoop().isMainThread()) {
        // Turning the loop lets other main-queue work run before this call returns, so callers on
        // the main thread must expect state to change meanwhile.
        NSRunLoop::mainRunLoop().runUntil(finished, limit);
    } else {
        std::unique_lock lock(result->mutex);
        result->changed.wait_for(lock, std::chrono::duration<double>(limit), [&result] { return result->done; });
    }
    std::lock_guard lock(result->mutex);
    return result->done ? result->body : std::nullopt;
}

} // namespace

std::string NXCommon::GUID()
{
    return randomUUIDString();
}

std::optional<NSTimeInterval> NXCommon::stringToDate(const std::string& text, const std::string& format)
{
    return NSDateFormatter(format).dateFromString(text);
}

std::string NXCommon::dateToString(NSTimeInterval date, const std::string& format)
{
    return NSDateFormatter(format).stringFromDate(date);
}

namespace {

constexpr const char* kServerTimeZone = "Asia/Shanghai";

} // namespace

std::optional<NSTimeInterval> NXCommon::serverStringToDate(const std::string& text, const std::string& format)
{
    NSDateFormatter formatter(format);
    // Set before the text is read: China is at UTC+8, so "2024-05-01" becomes 16:00 UTC on 30
    // April.
    formatter.setTimeZone(kServerTimeZone);
    return formatter.dateFromString(text);
}

std::string NXCommon::serverDateToString(NSTimeInterval date, const std::string& format)
{
    NSDateFormatter formatter(format);
    formatter.setTimeZone(kServerTimeZone);
    return formatter.stringFromDate(date);
}

double NXCommon::timeIntervalBetween(NSTimeInterval first, NSTimeInterval second)
{
    return second - first;
}

std::optional<std::string> NXCommon::addOrSubtractOneDayWithDateStr(const std::string& text, bool before)
{
    // Without a blank, `find` gives npos and the whole text is kept. "2024-03-01 08:00" with
    // `before` true gives "2024-02-29".
    const std::string day = text.substr(0, text.find(' '));
    auto date = stringToDate(day, "yyyy-MM-dd");
    if (!date)
        return std::nullopt;
    // Calendar days, so a daylight-saving change never skips or repeats a day.
    return dateToString(NSCalendar::dateByAddingDays(*date, before ? -1 : 1), "yyyy-MM-dd");
}

std::optional<std::string> NXCommon::getWeekWithDateStr(const std::string& text)
{
    static const char* const kNames[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    auto date = stringToDate(text, "yyyy-MM-dd");
    if (!date)
        return std::nullopt;
    const int weekday = NSCalendar::weekday(*date); // 1 Sunday ... 7 Saturday
    // The names start on Monday but the weekday numbers on Sunday: 2 maps to index 0 and 7 to
    // index 5, while Sunday's 1 would give -1 and is handled apart.
    return std::string(weekday == 1 ? kNames[6] : kNames[weekday - 2]);
}

std::optional<NSTimeInterval> NXCommon::getDate(const std::string& text)
{
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Any other character restarts the count. In "/Date(1700000000000+0800)/" the thirteenth
        // digit ends the search with 1700000000.0, so the offset is not read; of a longer run only
        // the first thirteen digits count.
        run = std::isdigit(static_cast<unsigned char>(text[i])) ? run + 1 : 0;
        if (run == 13)
            return std::stoll(text.substr(i - 12, 13)) / 1000.0;
    }
    return std::nullopt;
}

std::string NXCommon::getCurrentTime()
{
    return dateToString(now(), "yyyy-MM-dd");
}

std::string NXCommon::timeQuantum(int hour)
{
    if (hour >= 1 && hour <= 5)
        return "凌晨";
    if (hour >= 6 && hour <= 8)
        return "早上";
    if (hour >= 9 && hour <= 11)
        return "上午";
    if (hour >= 12 && hour <= 17)
        return "下午";
    // Covers 18 to 23, and also hour 0 and any number outside the day.
    return "晚上";
}

std::string NXCommon::showTimeString(const std::string& text)
{
    auto date = stringToDate(text, "yyyy-MM-dd HH:mm:ss");
    if (!date)
        return text;
    const std::string clock = dateToString(*date, "HH:mm");
    const std::string clockPart = timeQuantum(NSCalendar::components(*date).hour) + " " + clock;
    const NSTimeInterval current = now();
    // The relative days are tested before the year, so on 1 January the day before still reads
    // "昨天". With today at 2024-01-02, "2024-01-02 09:05:00" gives "上午 09:05" and "2023-12-30
    // 09:05:00" gives "2023-12-30 09:05". A text that cannot be read was already returned
    // unchanged.
    const std::string day = text.substr(0, 10);
    if (day == dateToString(current, "yyyy-MM-dd"))
        return clockPart;
    if (day == dateToString(NSCalendar::dateByAddingDays(current, -1), "yyyy-MM-dd"))
        return "昨天" + clockPart;
    if (day == dateToString(NSCalendar::dateByAddingDays(current, -2), "yyyy-MM-dd"))
        return "前天" + clockPart;
    if (text.substr(0, 4) == dateToString(current, "yyyy"))
        return dateToString(*date, "MM-dd") + " " + clock;
    return day + " " + clock;
}

std::string NXCommon::createTimestamp()
{
    const std::time_t seconds = static_cast<std::time_t>(now());
    std::tm local{};
    localtime_r(&seconds, &local);
    // Adds the device's offset from UTC, so the number stands for local clock time and is not a
    // plain Unix time: at UTC+8, 1700000000 becomes "1700028800".
    return std::to_string(static_cast<long>(seconds + local.tm_gmtoff));
}

std::string NXCommon::parseParamDate(NSTimeInterval date)
{
    // The backslashes are part of the result: 1700000000.5 gives "\/Date(1700000000500+0800)\/".
    // The suffix is fixed and does not shift the milliseconds, and `getDate` can read the text
    // back while they have thirteen digits.
    return "\\/Date(" + std::to_string(static_cast<long long>(date * 1000.0)) + "+0800)\\/";
}

std::optional<std::string> NXCommon::qiniuImageDownloadpathWithKey(const std::optional<std::string>& key)
{
    // A missing key stays missing and an empty one stays empty, so no address is built without a
    // picture.
    if (!key || key->empty())
        return key;
    return std::string("http://") + kCloudStorageHost + "/" + *key + "?attname=image";
}

std::string NXCommon::systemDocumentFolder()
{
    return NSFileManager::documentsDirectory();
}

std::string NXCommon::relativePathToAbsolutePath(const std::string& relativePath)
{
    std::string path = systemDocumentFolder();
    if (relativePath.empty())
        return path;
    // "a/b" and "/a/b" give the same path; an empty text gives the folder without a closing slash.
    return path + (relativePath.front() == '/' ? "" : "/") + relativePath;
}

std::string NXCommon::filePath(const std::string& name, const std::string& extension, SearchPathDirectory directory)
{
    std::string folder;
    // Each enumerator needs a case here: without one the folder stays empty and the path starts at
    // the root.
    switch (directory) {
    case SearchPathDirectory::Documents:
        folder = NSFileManager::documentsDirectory();
        break;
    case SearchPathDirectory::Caches:
        folder = NSFileManager::cachesDirectory();
        break;
    case SearchPathDirectory::Library:
        folder = NSFileManager::homeDirectory() + "/Library";
        break;
    case SearchPathDirectory::Temporary:
        folder = NSFileManager::temporaryDirectory();
        break;
    }
    std::string path = folder + "/" + name;
    if (!extension.empty())
        path += "." + extension;
    return path;
}

std::optional<std::string> NXCommon::getUserPathWithUserid(const std::string& userId, UserFileType fileType)
{
    if (userId.empty() || userId == "." || userId == ".." || userId.find('/') != std::string::npos ||
        userId.find('\0') != std::string::npos)
        return std::nullopt;
    // Indexed by the value of `UserFileType`, so the order must follow that enumeration.
    static const char* const kKinds[] = {"image", "audio", "video"};
    const std::string path = systemDocumentFolder() + "/Files/" + userId + "/" + kKinds[static_cast<int>(fileType)];
    NSFileManager::defaultManager().createDirectoryAtPath(path); // a failure shows when the file is written
    return path;
}

bool NXCommon::isExistFile(const std::string& path)
{
    if (path.empty())
        return false;
    const std::string documents = systemDocumentFolder();
    const std::string component = documents.substr(documents.rfind('/') + 1);
    // What follows the first occurrence of the folder's name is moved onto the current Documents
    // folder. With "/new/Documents", the path "/old/Documents/Files/a.jpg" is looked up as
    // "/new/Documents/Files/a.jpg", so a path saved under another parent is still found. A path
    // without that name is answered false, whether or not it exists.
    const size_t at = path.find(component);
    if (at == std::string::npos)
        return false;
    return NSFileManager::defaultManager().fileExistsAtPath(documents + path.substr(at + component.size()));
}

bool NXCommon::isBlankString(const nlohmann::json& value)
{
    if (value.is_null())
        return true;
    // Numbers, booleans, arrays and objects are not blank, even 0 or an empty object.
    if (!value.is_string())
        return false;
    return isBlankText(value.get<std::string>());
}

bool NXCommon::isBlankString(const std::string& text)
{
    return isBlankText(text);
}

bool NXCommon::isBlankString(const std::optional<std::string>& text)
{
    return !text || isBlankText(*text);
}

bool NXCommon::isBlankString(const char* text)
{
    // The null test comes first because a std::string cannot be built from a null pointer.
    return !text || isBlankText(text);
}

std::string NXCommon::getChineseSpelling(const std::string& text)
{
    return capitalizeWords(TextUtils::transliterateToLatin(text));
}

bool NXCommon::isPureInt(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    // At least one digit must follow the optional blanks and sign, and nothing may come after: "
    // -12" passes, "+" and "12 " do not. The number of digits is not limited, so an accepted text
    // may still be too large for an integer type.
    return i > digits && i == text.size();
}

std::optional<std::string> NXCommon::ipAddress()
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return std::nullopt;
    std::optional<std::string> address;
    for (ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        // An interface may have no address, so the pointer is tested before its family is read.
        // The loop does not stop at a match: with several IPv4 addresses on "en0" the last one is
        // answered.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || std::string(entry->ifa_name) != "en0")
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text))
            address = std::string(text);
    }
    freeifaddrs(interfaces);
    return address;
}

std::optional<std::string> NXCommon::valueFromLookupPage(const std::string& page, const std::string& key)
{
    // The object runs from the first "{" to the last "}": a page may end in it, in ";" or in a line break.
    const size_t open = page.find('{');
    const size_t close = page.rfind('}');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return std::nullopt;
    const nlohmann::json object = JSONParsing::parse(page.substr(open, close + 1 - open));
    // The key is tested before `at`, which throws for a missing one.
    if (object.is_discarded() || !object.is_object() || !object.contains(key))
        return std::nullopt;
    return ModelMapping::textOf(object.at(key));
}

std::string NXCommon::publicIpAddress()
{
    auto page = fetchBlocking(kAddressLookupURL);
    auto address = page ? valueFromLookupPage(*page, "cip") : std::nullopt;
    // The loopback address stands for a failed fetch as well as for a page without the value.
    return address.value_or("127.0.0.1");
}

std::optional<std::string> NXCommon::locationCity()
{
    auto page = fetchBlocking(kAddressLookupURL);
    // Unlike the address above, a failed lookup has no substitute here and gives nothing.
    return page ? valueFromLookupPage(*page, "cname") : std::nullopt;
}
