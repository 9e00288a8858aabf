// The server's addresses built from the server configuration.
#include "PlatformTest.h"

#include "net/NXServerConfig.h"
#include "net/NXServerPaths.h"

#include <gtest/gtest.h>

namespace {

class ServerPathsTest : public PlatformTest {
protected:
    void TearDown() override
    {
        NXServerConfig::clearOverride();
        PlatformTest::TearDown();
    }
};

TEST_F(ServerPathsTest, AddressesFollowTheConfiguredServer)
{
    NXServerConfig::setOverride("10.0.0.2", "8081");
    EXPECT_EQ(NXServerPaths::getImageFullPath("a/b.png"), "http://10.0.0.2:8081/travonixweb/a/b.png");
    EXPECT_EQ(NXServerPaths::getImageFullPathWithoutWeb("upload/x.png"), "http://10.0.0.2:8081/travonix/upload/x.png");
    EXPECT_EQ(NXServerPaths::fileUploadPath(), "http://10.0.0.2:8081/travonix/UploadServlet");
    // The size argument goes out doubled: 50 becomes width=100. A size of 0 leaves the width
    // parameter out, and the space in the path is written as %20.
    EXPECT_EQ(NXServerPaths::imageDownloadPath("a b.png", 50),
              "http://10.0.0.2:8081/travonix/fileDownload?path=a%20b.png&fileType=image&width=100");
    EXPECT_EQ(NXServerPaths::imageDownloadPath("p.png", 0),
              "http://10.0.0.2:8081/travonix/fileDownload?path=p.png&fileType=image");
    // Unlike the picture address, the audio address carries its path unescaped, so the space stays
    // a space.
    EXPECT_EQ(NXServerPaths::audioDownloadPath("a b"), "http://10.0.0.2:8081/travonix/fileDownload?path=a b");
}

} // namespace

TEST(ServerURLOption, OnlyAPlainHTTPAddressWithAPortNamesAServer)
{
    using HostAndPort = std::pair<std::string, std::string>;
    EXPECT_EQ(NXServerConfig::hostAndPortOfURL("http://127.0.0.1:8780"), HostAndPort("127.0.0.1", "8780"));
    EXPECT_EQ(NXServerConfig::hostAndPortOfURL("http://localhost:41000/"), HostAndPort("localhost", "41000"));
    // Each text breaks one part of the accepted form: scheme, host, port or ending. Ports 0 and
    // 65536 lie just outside the range 1 to 65535, and a lone trailing slash passes above while a
    // path does not.
    for (const char* bad : {"127.0.0.1:8780", "https://127.0.0.1:8780", "http://127.0.0.1", "http://:8780",
                            "http://127.0.0.1:0", "http://127.0.0.1:65536", "http://127.0.0.1:80x",
                            "http://127.0.0.1:8780/travonix", "http://user@127.0.0.1:8780", ""})
        EXPECT_FALSE(NXServerConfig::hostAndPortOfURL(bad)) << bad;
}
