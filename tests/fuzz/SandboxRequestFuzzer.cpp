// Raw requests to the stand-in server on 127.0.0.1: its request parsing, the signature and the
// identity header, and whatever route the request reaches.
#include "FuzzHome.h"
#include "SandboxModules.h"
#include "SandboxServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built on the first input and kept for all later ones, so requests of one run share the
    // server's state. The modules are registered before the server starts.
    static SandboxServer* server = [] {
        FuzzHome::home();
        auto* started = new SandboxServer(); // lives for the process
        registerAllModules(*started);
        started->start();
        return started;
    }();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(server->port()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // A send may take only part of the bytes, so the loop goes on from what was taken. It
        // stops when the server has closed its end; MSG_NOSIGNAL turns that into an error instead
        // of a signal that ends the process.
        for (size_t sent = 0; sent < size;) {
            const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        ::shutdown(fd, SHUT_WR);
        // The writing side is shut by now, so the server sees the end of the request while its
        // reply can still arrive.
        char buffer[4096];
        pollfd ready{fd, POLLIN, 0};
        // The reply is read and dropped until the server closes, an error comes or nothing arrives
        // for 3 seconds. The wait starts anew with each piece.
        while (::poll(&ready, 1, 3000) > 0 && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
    }
    ::close(fd);
    return 0;
}
