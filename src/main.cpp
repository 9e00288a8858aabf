// The Travonix application's entry point: the desktop shell runs the application delegate.
// With --sandbox the stand-in server starts in this process on a free loopback port and the
// application is pointed at it.
#include "AppShell.h"
#include "SandboxModules.h"
#include "SandboxServer.h"
#include "app/DemoAppDelegate.h"
#include "net/NXServerConfig.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    std::unique_ptr<SandboxServer> sandbox;
    const int status = AppShell::run(argc, argv, [&sandbox](const AppShellOptions& options) {
        if (options.hasApplicationArgument("--sandbox")) {
            sandbox = std::make_unique<SandboxServer>();
            registerAllModules(*sandbox);
            if (sandbox->start()) {
                NXServerConfig::setOverride(sandbox->host(), std::to_string(sandbox->port()));
                std::fprintf(stderr, "travonix: sandbox serving on %s\n", sandbox->baseURL().c_str());
            } else {
                std::fprintf(stderr, "travonix: the sandbox could not start; using the configured server\n");
                sandbox.reset();
            }
        }
        return std::make_shared<DemoAppDelegate>();
    });
    if (sandbox)
        sandbox->stop();
    return status;
}
