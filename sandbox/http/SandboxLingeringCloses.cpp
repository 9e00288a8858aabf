/*
 * Holds duplicates of sockets whose owner is about to close them, and reads off what still
 * arrives. drain() has to be called repeatedly, as nothing here runs by itself and kLinger is
 * checked only there.
 */
#include "SandboxLingeringCloses.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

SandboxLingeringCloses::~SandboxLingeringCloses()
{
    closeAll();
}

void SandboxLingeringCloses::keep(int socket, std::chrono::steady_clock::time_point now)
{
    if (socket < 0 || m_kept.size() >= kMost)
        return;
    // The connection lasts while a descriptor of it is open, so the caller's close does not end
    // it.
    const int own = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return;
    ::shutdown(own, SHUT_WR);
    m_kept.push_back({own, now + kLinger});
}

void SandboxLingeringCloses::drain(std::chrono::steady_clock::time_point now)
{
    const auto done = [now](const Kept& kept) {
        // At most so much a turn, so that a client sending on and on holds up nobody.
        char dropped[16384];
        ssize_t n = 0;
        for (int turn = 0; turn < 64 && (n = ::recv(kept.socket, dropped, sizeof dropped, MSG_DONTWAIT)) > 0; ++turn) {
        }
        // A count above 0 means all 64 turns (1 MiB at most) were used and more may wait; 0 means
        // the client closed its side.
        const bool open = n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR));
        if (open && now < kept.until)
            return false;
        ::close(kept.socket);
        return true;
    };
    m_kept.erase(std::remove_if(m_kept.begin(), m_kept.end(), done), m_kept.end());
}

void SandboxLingeringCloses::closeAll()
{
    for (const Kept& kept : m_kept)
        ::close(kept.socket);
    m_kept.clear();
}
