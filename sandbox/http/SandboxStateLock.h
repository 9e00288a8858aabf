#pragma once

#include <pthread.h>

// The lock of the sandbox's state: shared by requests that only read, held alone by one that
// changes it. A writer that waits is served before readers that come after it, so that a stream
// of readers never keeps a write waiting (std::shared_mutex lets new readers in first on glibc).
// Meets the standard's SharedMutex requirements, for std::unique_lock and std::shared_lock.
class SandboxStateLock {
public:
    SandboxStateLock()
    {
        pthread_rwlockattr_t attributes;
        pthread_rwlockattr_init(&attributes);
        pthread_rwlockattr_setkind_np(&attributes, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
        pthread_rwlock_init(&m_lock, &attributes);
        pthread_rwlockattr_destroy(&attributes);
    }
    ~SandboxStateLock() { pthread_rwlock_destroy(&m_lock); }
    SandboxStateLock(const SandboxStateLock&) = delete;
    SandboxStateLock& operator=(const SandboxStateLock&) = delete;

    void lock() { pthread_rwlock_wrlock(&m_lock); }
    bool try_lock() { return pthread_rwlock_trywrlock(&m_lock) == 0; }
    void unlock() { pthread_rwlock_unlock(&m_lock); }
    void lock_shared() { pthread_rwlock_rdlock(&m_lock); }
    bool try_lock_shared() { return pthread_rwlock_tryrdlock(&m_lock) == 0; }
    void unlock_shared() { pthread_rwlock_unlock(&m_lock); }

private:
    pthread_rwlock_t m_lock;
};
