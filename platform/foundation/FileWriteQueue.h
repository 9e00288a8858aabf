#pragma once

#include <functional>
#include <string>

// Files written off the main thread, as the phone saves settings and archives: one thread of the
// process's own writes them in the order they were queued, each atomically (a temporary file, then
// rename), so a reader finds the old bytes or the new, never a part. A write queued while an earlier
// one of the same file still waits replaces it (only the latest state is written). The file
// manager's reads, writes and removals of a file wait for its queued writes first, so the process
// reads what it wrote; and the process's exit waits for them all, so a state saved just before an
// exit is found by the next launch.
namespace FileWriteQueue {

// Queues writing `bytes` to `path` (mode 0600 with `ownerOnly`). `finished` runs on the writing
// thread with whether the file was written.
void write(const std::string& path, std::string bytes, bool ownerOnly,
           std::function<void(bool written)> finished = nullptr);
// Queues removing `path` (after the writes queued before it).
void remove(const std::string& path);

// Whether a file at `path` can be written at all: its folder is there and writable, and no folder
// stands at the path. Asked before queuing, so that the common failures are known at once.
bool canWrite(const std::string& path);

// Waits until the queued writes and removals of `path` (every path when empty) have finished.
void waitUntilWritten(const std::string& path = {});
// Whether nothing is queued or being written.
bool isIdle();
// Whether the calling thread is the writing thread.
bool isWritingThread();

} // namespace FileWriteQueue
