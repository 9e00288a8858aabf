// The table of the sandbox module (see SandboxServerModule.h), built into a shared library of its own.
#include "SandboxServerModule.h"

#include "MessagePush.h"
#include "PaymentProvider.h"
#include "SandboxModules.h"
#include "SandboxServer.h"

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

// Null folders count as empty strings. The pointer returned owns the server and has to come back
// through stopSandboxServer.
void* serveSandbox(const char* resourcesDir, const char* storeDir, int listeningSocket)
{
    SandboxServer::Options options;
    options.host = SandboxServerModule::kHost;
    options.listeningSocket = listeningSocket;
    options.resourcesDir = resourcesDir ? resourcesDir : "";
    std::string error;
    options.store = SandboxStoreFile::open(storeDir ? storeDir : "", error);
    if (!options.store) {
        std::fprintf(stderr, "travonix: %s\n", error.c_str());
        ::close(listeningSocket);
        return nullptr;
    }
    auto server = std::make_unique<SandboxServer>(options);
    // Registered before the start, so that the first request already finds its endpoint.
    registerAllModules(*server);
    // The sample data loads beside the application's first frame; its first requests wait for it.
    try {
        if (!server->startInBackground()) {
            ::close(listeningSocket);
            return nullptr;
        }
    } catch (const SandboxStoreError& failure) {
        // The server took the socket over when it bound it.
        std::fprintf(stderr, "travonix: %s\n", failure.what());
        return nullptr;
    }
    return server.release();
}

// Takes ownership back, stops the server and destroys it on return. Null is ignored; the same
// pointer must not be passed twice.
void stopSandboxServer(void* server)
{
    std::unique_ptr<SandboxServer> owned(static_cast<SandboxServer*>(server));
    if (owned)
        owned->stop();
}

int notifyWeChat(const char* serverBaseURL, const char* prepayId)
{
    return PaymentProvider().notifyWeChatPayment(serverBaseURL, prepayId) ? 1 : 0;
}

int notifyAlipay(const char* orderText)
{
    return PaymentProvider().notifyAlipayPayment(orderText) ? 1 : 0;
}

// Calls answer at most once, before returning. The payload text is a temporary that ends with the
// call, so the callback must copy what it wants to keep.
int sendPushMessage(const char* serverBaseURL, const char* alias, const char* text,
                    void (*answer)(void* context, const char* payload), void* context)
{
    const auto payload = MessagePush().send(serverBaseURL, alias, text);
    if (!payload)
        return 0;
    answer(context, payload->dump().c_str());
    return 1;
}

// Filled by position: the order must follow the members of TravonixSandboxFunctions.
constexpr TravonixSandboxFunctions kSandboxFunctions{serveSandbox, stopSandboxServer, notifyWeChat, notifyAlipay,
                                                     sendPushMessage};

} // namespace

// C linkage and default visibility keep the name findable as the plain string that
// SandboxServerModule::functions looks up.
extern "C" __attribute__((visibility("default"))) const TravonixSandboxFunctions* travonix_sandbox_functions()
{
    return &kSandboxFunctions;
}
