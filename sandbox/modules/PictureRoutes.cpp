// Picture lists (banners, menu pictures, featured items).
#include "SandboxReplyMemo.h"
#include "SandboxServer.h"

#include <memory>

namespace {

// The lists come from sample data that never changes, so each list's payload, with the addresses of
// the server as the caller named it, is written once; a few such addresses are kept.
constexpr size_t kKeptPayloads = 16;

void addRoutes(SandboxServer& server)
{
    // "pictureType" chooses the list: "1" to "3" the Home screen's, "4" the banner carousels.
    server.addSampleDataEndpointForKey(
        "getCircleImage", [payloads = std::make_shared<SandboxReplyMemo>(kKeptPayloads)](
                              const SandboxRequest& request, const SandboxSampleData& sampleData) {
            const nlohmann::json& lists = sampleData.data("picturelists/circleImages");
            const std::string pictureType = request.param("pictureType");
            if (!lists.is_object() || !lists.contains(pictureType))
                return SandboxReply::failure("600", "暂无数据");
            // A list's name is one of the sample data's ("1" to "4") and an address holds no line
            // break, so the pair names one payload.
            return SandboxReply::ok(payloads->text(pictureType + "\n" + request.baseURL, [&] {
                nlohmann::json items = lists.at(pictureType);
                for (auto& item : items)
                    if (item.contains("pictureurl") && item["pictureurl"].is_string())
                        item["pictureurl"] = request.withBaseURL(item["pictureurl"].get<std::string>());
                return items;
            }));
        });
}

} // namespace

SandboxModule pictureModule()
{
    return {"pictures", nullptr, addRoutes};
}
