#include "HomeLock.h"

#include "NSFileManager.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

std::string HomeLock::lockFilePath(const std::string& home)
{
    return home + "/.lock";
}

std::unique_ptr<HomeLock> HomeLock::acquire(const std::string& home)
{
    NSFileManager::defaultManager().createDirectoryAtPath(home);
    const int fd = ::open(lockFilePath(home).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    // Released by the system when the process ends however it ends, so a crash never leaves the
    // home locked.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<HomeLock>(new HomeLock(fd));
}

HomeLock::~HomeLock()
{
    ::close(m_fd);
}
