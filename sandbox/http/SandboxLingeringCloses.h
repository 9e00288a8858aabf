#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

// Connections answered before their body was read (a refusal from the headers), kept open a moment
// after the library lets them go: closing a socket whose client is still sending makes the system
// reset the connection, and a reset can take the reply from the client before it has read it. Each
// is shut for writing (the reply, then the end), what arrives on it is read and dropped, and it is
// closed once the client has closed its side or after kLinger. Not thread-safe: its owner locks.
class SandboxLingeringCloses {
public:
    static constexpr std::chrono::milliseconds kLinger{2000};
    static constexpr size_t kMost = 256; // past these, a connection is closed at once

    SandboxLingeringCloses() = default;
    ~SandboxLingeringCloses();
    SandboxLingeringCloses(const SandboxLingeringCloses&) = delete;
    SandboxLingeringCloses& operator=(const SandboxLingeringCloses&) = delete;

    // Keeps the connection of `socket` (a descriptor the caller still owns and will close) open
    // on a descriptor of its own.
    void keep(int socket, std::chrono::steady_clock::time_point now);
    // Drops what arrived on each kept connection, and closes those done with or past their time.
    void drain(std::chrono::steady_clock::time_point now);
    // Closes every kept connection.
    void closeAll();

private:
    struct Kept {
        int socket;
        std::chrono::steady_clock::time_point until;
    };
    std::vector<Kept> m_kept;
};
