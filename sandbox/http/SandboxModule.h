#pragma once

#include <functional>
#include <string>

class SandboxServer;
class SandboxState;

// One module of the sandbox: a domain of the server's interface (accounts, catalogue, orders...).
// Its file defines `SandboxModule <name>Module()` and SandboxModuleList.h names it in one line.
//   SandboxModule flightModule()
//   {
//       return {"flights",
//               [](SandboxState& state, const std::string&) { state.store<FlightStore>().seed(...); },
//               [](SandboxServer& server) { server.addSignedEndpointForKey("searchFlights", searchFlights); }};
//   }
struct SandboxModule {
    std::string name;
    // Fills the module's stores from the sample data, once, when the server starts (before the first
    // request). `baseURL` is the server's address, for addresses kept in records. May be empty.
    std::function<void(SandboxState& state, const std::string& baseURL)> seed;
    // Adds the module's endpoints and routes.
    std::function<void(SandboxServer& server)> routes;
};
