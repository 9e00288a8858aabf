#include "NSFileManager.h"

#include "FileWriteQueue.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string userHome()
{
    std::string home = environment("HOME");
    if (!home.empty())
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/tmp";
}

// The home folder named by the environment, read on every call so that it may change (tests).
std::string homeFromEnvironment()
{
    std::string home = environment("TRAVONIX_HOME");
    if (!home.empty())
        return home;
    std::string data = environment("XDG_DATA_HOME");
    if (data.empty())
        data = userHome() + "/.local/share";
    return data + "/travonix";
}

// Creates the folder and any missing parents readable by the owner only (0700).
void ensureDirectory(const std::string& path)
{
    std::error_code error;
    if (path.empty() || fs::is_directory(path, error))
        return;
    const fs::path target(path);
    fs::path partial;
    for (const auto& part : target) {
        partial /= part;
        if (!fs::exists(partial, error))
            ::mkdir(partial.c_str(), 0700);
    }
}

// Takes group and other access from a folder of the home made by an earlier version.
void makeFolderPrivate(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
        (info.st_mode & 077) != 0)
        ::chmod(path.c_str(), info.st_mode & 0700);
}

std::string ensured(const std::string& relative)
{
    std::string path = NSFileManager::homeDirectory() + "/" + relative;
    ensureDirectory(path);
    return path;
}

bool writeAll(int fd, const std::string& bytes)
{
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

std::string randomSuffix()
{
    thread_local std::mt19937_64 generator{std::random_device{}()};
    static const char digits[] = "0123456789abcdef";
    std::string suffix;
    uint64_t value = generator();
    for (int i = 0; i < 12; ++i, value >>= 4)
        suffix += digits[value & 0xf];
    return suffix;
}

} // namespace

NSFileManager& NSFileManager::defaultManager()
{
    static NSFileManager manager;
    return manager;
}

std::string NSFileManager::homeDirectory()
{
    const std::string home = homeFromEnvironment();
    // The folders are made once for a home that stays: a path asked for while a frame is drawn then
    // costs one look at the disk rather than ten. A home removed since is made again.
    // Never destroyed: a worker still running while the process exits may ask for a folder.
    struct Prepared {
        std::mutex mutex;
        std::string home;
    };
    static auto* prepared = new Prepared();
    std::lock_guard lock(prepared->mutex);
    std::error_code error;
    if (home == prepared->home && fs::is_directory(home, error))
        return home;
    for (const char* folder : {"Documents", "Library/Caches", "Library/Preferences", "tmp"})
        ensureDirectory(home + "/" + folder);
    for (const char* folder : {"", "/Documents", "/Library", "/Library/Caches", "/Library/Preferences", "/tmp"})
        makeFolderPrivate(home + folder);
    prepared->home = home;
    return home;
}

std::string NSFileManager::documentsDirectory()
{
    return ensured("Documents");
}
std::string NSFileManager::cachesDirectory()
{
    return ensured("Library/Caches");
}
std::string NSFileManager::preferencesDirectory()
{
    return ensured("Library/Preferences");
}
std::string NSFileManager::temporaryDirectory()
{
    return ensured("tmp");
}

bool NSFileManager::fileExistsAtPath(const std::string& path) const
{
    FileWriteQueue::waitUntilWritten(path);
    std::error_code error;
    return !path.empty() && fs::exists(path, error);
}

bool NSFileManager::removeItemAtPath(const std::string& path) const
{
    if (path.empty())
        return false;
    FileWriteQueue::waitUntilWritten(path);
    std::error_code error;
    const auto removed = fs::remove_all(path, error);
    return !error && removed != static_cast<std::uintmax_t>(-1) && removed > 0;
}

bool NSFileManager::createDirectoryAtPath(const std::string& path) const
{
    if (path.empty())
        return false;
    ensureDirectory(path);
    std::error_code error;
    return fs::is_directory(path, error);
}

std::optional<std::string> NSFileManager::contentsAtPath(const std::string& path) const
{
    // Plain reads: a file whose read fails part way (a device, a file of the process's own memory)
    // answers nothing rather than throwing, as a stream's failed read would.
    if (path.empty())
        return std::nullopt;
    FileWriteQueue::waitUntilWritten(path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(static_cast<size_t>(std::max<off_t>(info.st_size, 0)));
    char buffer[65536];
    bool ok = true;
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return bytes;
}

bool NSFileManager::createFileAtPath(const std::string& path, const std::string& bytes, bool ownerOnly) const
{
    if (path.empty() || path.back() == '/')
        return false;
    FileWriteQueue::waitUntilWritten(path);
    // A uniquely named temporary file beside the target, so that the rename is atomic and two
    // writers of the same file never share a temporary file.
    const mode_t mode = ownerOnly ? 0600 : 0666;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = path + ".tmp-" + randomSuffix();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, bytes);
    if (ownerOnly)
        ok = ok && ::fchmod(fd, 0600) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

long long NSFileManager::fileSizeAtPath(const std::string& path) const
{
    std::error_code error;
    FileWriteQueue::waitUntilWritten(path);
    if (path.empty() || !fs::is_regular_file(path, error))
        return -1;
    const auto size = fs::file_size(path, error);
    return error ? -1 : static_cast<long long>(size);
}
