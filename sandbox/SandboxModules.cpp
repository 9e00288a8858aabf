/*
 * Puts the endpoints of all modules on one server by calling their register functions one after
 * another.
 */
#include "SandboxModules.h"

#include "AccountRoutes.h"
#include "CatalogueRoutes.h"
#include "OrderRoutes.h"
#include "PaymentRoutes.h"

void registerAllModules(SandboxServer& server)
{
    registerApplicationRoutes(server);
    registerPictureRoutes(server);
    registerCatalogueRoutes(server);
    registerAccountRoutes(server);
    registerOrderRoutes(server);
    registerPaymentRoutes(server);
}
