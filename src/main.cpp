// The Travonix application's entry point: the desktop shell runs the application delegate.
#include "AppShell.h"
#include "app/DemoAppDelegate.h"

#include <memory>

int main(int argc, char** argv)
{
    return AppShell::run(argc, argv, [](const AppShellOptions&) { return std::make_shared<DemoAppDelegate>(); });
}
