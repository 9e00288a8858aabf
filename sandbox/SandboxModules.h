#pragma once

class SandboxServer;

// Every module's endpoints, one register function per module file.
void registerAllModules(SandboxServer& server);

void registerApplicationRoutes(SandboxServer& server);
void registerPictureRoutes(SandboxServer& server);
