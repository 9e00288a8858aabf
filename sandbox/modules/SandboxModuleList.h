// Every module of the sandbox, one line each, in the order they are seeded (a module may read what
// one above it seeded). Each is defined in its own file as `SandboxModule <name>()`.
// No include guard: SandboxModules.cpp reads this list twice with its own SANDBOX_MODULE.
SANDBOX_MODULE(applicationModule)
SANDBOX_MODULE(pictureModule)
SANDBOX_MODULE(accountModule)
SANDBOX_MODULE(profileModule)
SANDBOX_MODULE(travellerModule)
SANDBOX_MODULE(catalogueModule)
SANDBOX_MODULE(orderModule)
SANDBOX_MODULE(paymentModule)
SANDBOX_MODULE(rewardModule)
SANDBOX_MODULE(userCentreModule)
SANDBOX_MODULE(flightModule)
SANDBOX_MODULE(homeModule)
SANDBOX_MODULE(messageModule)
