/*
 * Turns the one module list into declarations and then into calls in the same order, and hands
 * each resulting module to the server.
 */
#include "SandboxModules.h"

#include "SandboxServer.h"

#define SANDBOX_MODULE(name) SandboxModule name();
#include "SandboxModuleList.h"
#undef SANDBOX_MODULE

std::vector<SandboxModule> sandboxModules()
{
#define SANDBOX_MODULE(name) name(),
    return {
#include "SandboxModuleList.h"
    };
#undef SANDBOX_MODULE
}

void registerAllModules(SandboxServer& server)
{
    for (auto& module : sandboxModules())
        server.addModule(std::move(module));
}
