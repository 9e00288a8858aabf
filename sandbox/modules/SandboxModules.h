#pragma once

#include "SandboxModule.h"

#include <vector>

class SandboxServer;

// Every module of SandboxModuleList.h, in its order.
std::vector<SandboxModule> sandboxModules();

// Adds every module to the server (their routes now, their seeds when it starts).
void registerAllModules(SandboxServer& server);
