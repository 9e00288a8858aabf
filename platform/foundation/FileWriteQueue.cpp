/*
 * Jobs for writing or removing files go into one queue that a single background thread works
 * through in order. queue() adds a job and starts the thread on the first call in a process;
 * writeFiles() takes jobs off the front and does the disk work with the mutex released; pending()
 * looks at the waiting jobs and the running path for callers that wait or ask. An exit handler
 * lets the queue run empty before it joins the thread.
 */
#include "FileWriteQueue.h"

#include "NSFileManager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace {

struct FileJob {
    std::string path;
    std::optional<std::string> bytes; // nothing: remove the file
    bool ownerOnly = false;
    std::function<void(bool)> finished;
};

// The writing thread and its jobs. Never destroyed: the exit drains it first. Made again in a
// child process, which has no writing thread of its parent's.
struct FileWrites {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<FileJob> jobs;
    std::string running; // the path being written now, empty when none
    bool stopping = false;
    // The process that started the thread; a different getpid() shows that this is a copy made by
    // fork.
    pid_t owner = 0;
    std::thread thread;
    FileWrites* inherited = nullptr; // a parent's, in a child process: kept, never used
};

std::atomic<FileWrites*> g_fileWrites{nullptr};
std::mutex g_fileWritesStart;
thread_local bool t_writingThread = false;

void writeFiles(FileWrites& state)
{
    t_writingThread = true;
    std::unique_lock lock(state.mutex);
    for (;;) {
        state.changed.wait(lock, [&] { return state.stopping || !state.jobs.empty(); });
        // Stopping ends the loop only once no jobs are left, so what was queued before the exit is
        // still carried out.
        if (state.jobs.empty())
            return;
        FileJob job = std::move(state.jobs.front());
        state.jobs.pop_front();
        // Set under the same lock as the pop, so a waiter never sees the path as neither queued
        // nor running.
        state.running = job.path;
        lock.unlock();
        auto& files = NSFileManager::defaultManager();
        const bool done = job.bytes ? files.createFileAtPath(job.path, *job.bytes, job.ownerOnly)
                                    : (files.removeItemAtPath(job.path), !files.fileExistsAtPath(job.path));
        if (job.finished)
            job.finished(done);
        lock.lock();
        // Cleared after the callback, so a wait for this path covers the callback too.
        state.running.clear();
        state.changed.notify_all();
    }
}

void drainAtExit()
{
    FileWrites* state = g_fileWrites.load();
    if (!state || state->owner != ::getpid())
        return;
    {
        std::lock_guard lock(state->mutex);
        state->stopping = true;
    }
    state->changed.notify_all();
    if (state->thread.joinable())
        state->thread.join();
}

FileWrites& fileWrites()
{
    std::lock_guard start(g_fileWritesStart);
    FileWrites* state = g_fileWrites.load();
    if (!state || state->owner != ::getpid()) {
        // A child's copy of its parent's state names a thread that is not there: it is left alone.
        const bool first = !state;
        FileWrites* parents = state;
        state = new FileWrites;
        state->inherited = parents;
        state->owner = ::getpid();
        state->thread = std::thread(writeFiles, std::ref(*state));
        g_fileWrites = state;
        // A forked child inherits the exit handlers, so registering again there would run the
        // drain twice.
        if (first)
            std::atexit(drainAtExit);
    }
    return *state;
}

// The caller holds state.mutex. An empty path asks about any job at all.
bool pending(const FileWrites& state, const std::string& path)
{
    if (path.empty())
        return !state.jobs.empty() || !state.running.empty();
    if (state.running == path)
        return true;
    for (const auto& job : state.jobs)
        if (job.path == path)
            return true;
    return false;
}

void queue(FileJob job)
{
    FileWrites& state = fileWrites();
    {
        std::lock_guard lock(state.mutex);
        // The latest state of a file replaces a write of it that has not started.
        if (!state.jobs.empty() && state.jobs.back().path == job.path) {
            // Only the last job is compared: after A, B, A the queue holds three jobs, so the
            // order between different files is kept.
            state.jobs.back() = std::move(job);
        } else {
            state.jobs.push_back(std::move(job));
        }
    }
    state.changed.notify_all();
}

} // namespace

namespace FileWriteQueue {

void write(const std::string& path, std::string bytes, bool ownerOnly, std::function<void(bool)> finished)
{
    queue({path, std::move(bytes), ownerOnly, std::move(finished)});
}

void remove(const std::string& path)
{
    queue({path, std::nullopt, false, nullptr});
}

bool canWrite(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (path.empty() || path.back() == '/' || slash == std::string::npos)
        return false;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return false;
    // For "/a.txt" the slash is at 0 and the folder is "/", where substr would give an empty path.
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

void waitUntilWritten(const std::string& path)
{
    FileWrites* state = g_fileWrites.load();
    // On the writing thread a wait for its own path could never end, since the running path is
    // cleared only after the job returns.
    if (!state || state->owner != ::getpid() || t_writingThread)
        return;
    std::unique_lock lock(state->mutex);
    state->changed.wait(lock, [&] { return !pending(*state, path); });
}

bool isIdle()
{
    FileWrites* state = g_fileWrites.load();
    if (!state || state->owner != ::getpid())
        return true;
    std::lock_guard lock(state->mutex);
    return !pending(*state, {});
}

bool isWritingThread()
{
    return t_writingThread;
}

} // namespace FileWriteQueue
