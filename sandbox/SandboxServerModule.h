#pragma once

// The stand-in server as a module the application opens only when it needs it (`--sandbox`, a
// payment notice, a scripted push), so that an ordinary start does not load the HTTP library and
// everything under it. The module answers one table of plain functions; the application reaches
// it through SandboxServerModule, which names the reason when the module cannot be opened.
#include "LazyLibrary.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <optional>
#include <string>

extern "C" {

struct TravonixSandboxFunctions {
    // Starts a server with every module on `listeningSocket` (see SandboxServerModule::listen), on
    // the bundle at `resourcesDir`, keeping its state in the folder `storeDir` (see
    // SandboxServerModule::storeFolder). Null when it could not start (the reason printed); the
    // socket is closed then. It returns at once; the sample data loads on a thread of its own, and
    // requests wait for it.
    void* (*serve)(const char* resourcesDir, const char* storeDir, int listeningSocket);
    void (*stop)(void* server);
    // The payment providers' notices to a server; non-zero when the server took them.
    int (*notifyWeChatPayment)(const char* serverBaseURL, const char* prepayId);
    int (*notifyAlipayPayment)(const char* orderText);
    // Sends a message to the device alias; `answer` gets the notification payload (JSON text) when
    // the server took it. Non-zero when it did.
    int (*sendPush)(const char* serverBaseURL, const char* alias, const char* text,
                    void (*answer)(void* context, const char* payload), void* context);
};

// The module's one exported symbol.
const TravonixSandboxFunctions* travonix_sandbox_functions();
}

// The module beside the executable, opened on first use.
class SandboxServerModule {
public:
    static constexpr const char* kFileName = "libtravonix-sandbox.so";
    static constexpr const char* kHost = "127.0.0.1";

    // Where the in-process server keeps what people did, below the application's home.
    static std::string storeFolder(const std::string& home) { return home + "/sandbox"; }

    // A socket listening on a free port of kHost, for serve(): bound before the module is opened, so
    // that the application can be pointed at it at once. -1 when none could be had.
    static int listen(int& port)
    {
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(socket, SOMAXCONN) != 0 ||
            ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            if (socket >= 0)
                ::close(socket);
            return -1;
        }
        port = ntohs(address.sin_port);
        return socket;
    }

    // The table, or null with the reason in `error` when the module or its table is missing.
    static const TravonixSandboxFunctions* functions(std::string& error)
    {
        static LazyLibrary library(LazyLibrary::besideExecutable(kFileName));
        using Entry = const TravonixSandboxFunctions* (*)();
        static const TravonixSandboxFunctions* table = [] {
            const auto entry = library.function<Entry>("travonix_sandbox_functions");
            return entry ? entry() : nullptr;
        }();
        if (!table)
            error = "the sandbox module cannot be used: " + library.error();
        return table;
    }
};
