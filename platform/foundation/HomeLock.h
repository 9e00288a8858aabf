#pragma once

#include <memory>
#include <string>

// Holds the application home for one running instance: an exclusive lock (flock) on the file
// ".lock" in the home folder, kept until the object goes. Two instances on one home would mix
// their accounts and files, so a second one asks, finds the home held, and stops.
class HomeLock {
public:
    // nullptr when another instance holds the home (or the lock file cannot be made).
    static std::unique_ptr<HomeLock> acquire(const std::string& home);

    ~HomeLock();
    HomeLock(const HomeLock&) = delete;
    HomeLock& operator=(const HomeLock&) = delete;

    static std::string lockFilePath(const std::string& home);

private:
    explicit HomeLock(int fd) : m_fd(fd) {}
    int m_fd;
};
