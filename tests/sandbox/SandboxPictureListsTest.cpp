// The picture lists of the Home screen and the banners: each list as the sample data holds it, its
// addresses naming the server as each caller addressed it, however many names callers use and in
// whatever order. Over real HTTP, signed as the application signs.
#include "SignedSandboxTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nlohmann::json;

class SandboxPictureListsTest : public SignedSandboxTest {
protected:
    // The list of `pictureType`, asked for with the Host header `host`.
    httplib::Result listAsAddressed(const std::string& pictureType, const std::string& host)
    {
        auto http = client();
        return http.Post("/travonix" + path("getCircleImage"), {{"Host", host}},
                         signedParams({{"pictureType", pictureType}}));
    }
};

TEST_F(SandboxPictureListsTest, EachListNamesTheServerAsItsCallerAddressedIt)
{
    const std::string port = std::to_string(sandbox->port());
    const json lists = sandbox->withState([](SandboxState& state) { return state.data("picturelists/circleImages"); });
    ASSERT_TRUE(lists.is_object());
    // More names than any memo of replies would keep, then the first names again.
    std::vector<std::string> hosts = {"127.0.0.1:" + port, "localhost:" + port};
    for (int i = 0; i < 40; ++i)
        hosts.push_back("host" + std::to_string(i) + ".test:" + port);
    hosts.push_back("127.0.0.1:" + port);
    hosts.push_back("localhost:" + port);
    for (const std::string& host : hosts) {
        for (const std::string pictureType : {"1", "4"}) {
            SCOPED_TRACE(host + " " + pictureType);
            const auto result = listAsAddressed(pictureType, host);
            ASSERT_TRUE(result);
            const json reply = envelope(result);
            ASSERT_EQ(reply.value("resultCode", ""), "0");
            EXPECT_EQ(reply.value("resultMsg", ""), "成功");
            const json& items = reply["msg"];
            ASSERT_EQ(items.size(), lists[pictureType].size());
            for (size_t i = 0; i < items.size(); ++i) {
                json expected = lists[pictureType][i];
                std::string url = expected["pictureurl"];
                if (const size_t base = url.find("{base}"); base != std::string::npos)
                    url.replace(base, 6, "http://" + host);
                expected["pictureurl"] = url;
                EXPECT_EQ(items[i], expected);
            }
        }
    }
    EXPECT_EQ(envelope(listAsAddressed("9", "127.0.0.1:" + port)).value("resultCode", ""), "600");
}

} // namespace
