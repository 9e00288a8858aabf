// The application's own calls: the version check at start-up.
#include "SandboxServer.h"

namespace {

void addRoutes(SandboxServer& server)
{
    // "versionno" and "clientType" arrive; the reply's "msg" is the version record of the sample data.
    server.addReaderEndpoint("/application/retrieveVersion",
                             [](const SandboxRequest& request, const SandboxReadView& view) {
                                 nlohmann::json version = view.data("application/version");
                                 if (!version.is_object())
                                     return SandboxReply::failure("600", "暂无数据");
                                 if (version.contains("url") && version["url"].is_string())
                                     version["url"] = request.withBaseURL(version["url"].get<std::string>());
                                 return SandboxReply::ok(version);
                             });
}

} // namespace

SandboxModule applicationModule()
{
    return {"application", nullptr, addRoutes};
}
