#pragma once

#include <cstddef>

class SandboxServer;

// Serves `count` products in place of the sample list (see CatalogueStore::setProductCount), for
// measuring long lists; 0 serves the sample list again.
void setCatalogueProductCount(SandboxServer& server, size_t count);
