#pragma once

class SandboxServer;

// The insurance order endpoints of the older core: the signed-in user's orders by payment state page by
// page, one order's detail record, surrender, deletion and the policy check by scanned code. Sample
// orders in every state are made for the sample users from the catalogue's products; orders created by
// the order form (table "insuranceOrders") are listed too.
void registerOrderRoutes(SandboxServer& server);
