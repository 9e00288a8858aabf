// Picture lists (banners, menu pictures, featured items).
#include "SandboxServer.h"

namespace {

void addRoutes(SandboxServer& server)
{
    // "pictureType" chooses the list: "1" to "3" the Home screen's, "4" the banner carousels.
    server.addSignedEndpointForKey("getCircleImage", [](const SandboxRequest& request, SandboxState& state) {
        const nlohmann::json& lists = state.data("picturelists/circleImages");
        const std::string pictureType = request.param("pictureType");
        if (!lists.is_object() || !lists.contains(pictureType))
            return SandboxReply::failure("600", "暂无数据");
        nlohmann::json items = lists.at(pictureType);
        for (auto& item : items)
            if (item.contains("pictureurl") && item["pictureurl"].is_string())
                item["pictureurl"] = request.withBaseURL(item["pictureurl"].get<std::string>());
        return SandboxReply::ok(items);
    });
}

} // namespace

SandboxModule pictureModule()
{
    return {"pictures", nullptr, addRoutes};
}
