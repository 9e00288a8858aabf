#pragma once

// The stand-in server as a module the application opens only when it needs it (`--sandbox`, a
// payment notice, a scripted push), so that an ordinary start does not load the HTTP library and
// everything under it. The module answers one table of plain functions; the application reaches
// it through SandboxServerModule, which names the reason when the module cannot be opened.
#include "LazyLibrary.h"

#include <cstddef>
#include <optional>
#include <string>

extern "C" {

struct TravonixSandboxFunctions {
    // Starts a server with every module on a free loopback port, on the bundle at `resourcesDir`;
    // writes "http://<host>:<port>" into `baseURL`. Null when it could not start. It returns once
    // the address is bound; the sample data loads on a thread of its own, and requests wait for it.
    void* (*start)(const char* resourcesDir, char* baseURL, size_t capacity);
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
