#include "SandboxModules.h"

#include "CatalogueRoutes.h"

void registerAllModules(SandboxServer& server)
{
    registerApplicationRoutes(server);
    registerPictureRoutes(server);
    registerCatalogueRoutes(server);
}
