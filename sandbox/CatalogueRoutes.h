#pragma once

#include <cstddef>

class SandboxServer;

// The catalogue's endpoints: product lists and details, special themes, favourites, the stored policy
// holder, insured persons, and order creation and change, answered from data/catalogue.
void registerCatalogueRoutes(SandboxServer& server);

// Serves `count` products in place of the sample list: the sample products over and over, those past
// the first round under new ids and numbered names. 0 serves the sample list again. For measuring
// long lists; the sample data itself is left as it is.
void setCatalogueProductCount(SandboxServer& server, size_t count);
