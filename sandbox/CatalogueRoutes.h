#pragma once

class SandboxServer;

// The catalogue's endpoints: product lists and details, special themes, favourites, the stored policy
// holder, insured persons, and order creation and change, answered from data/catalogue.
void registerCatalogueRoutes(SandboxServer& server);
