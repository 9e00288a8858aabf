// The sandbox's connection handling: many parallel clients on kept-alive connections, connections
// idle between requests that hold no worker, pipelined requests, and slow clients that neither
// stall the others nor hold their connection past the header deadline.
#include "PlatformTest.h"
#include "SandboxServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

class SandboxConnectionsTest : public PlatformTest {
protected:
    void startServer(SandboxHTTP::Settings settings = {})
    {
        SandboxServer::Options options;
        options.connections = settings;
        sandbox = std::make_unique<SandboxServer>(options);
        sandbox->http().Get("/ping",
                            [this](const httplib::Request&, httplib::Response& response, SandboxRequestContext&) {
                                ++answered;
                                response.set_content("pong", "text/plain");
                            });
        // A request that keeps its worker a while, so that parallel clients need many workers.
        sandbox->http().Get("/wait", [](const httplib::Request&, httplib::Response& response, SandboxRequestContext&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            response.set_content("done", "text/plain");
        });
        ASSERT_TRUE(sandbox->start());
    }
    void TearDown() override
    {
        if (sandbox)
            sandbox->stop();
        PlatformTest::TearDown();
    }

    // A raw connection to the server, from `source` (another loopback address) when given, or -1.
    int connectRaw(const char* source = nullptr) const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (source) {
            sockaddr_in from{};
            from.sin_family = AF_INET;
            inet_pton(AF_INET, source, &from.sin_addr);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof(from)) != 0) {
                ::close(fd);
                return -1;
            }
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(sandbox->port()));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // How long sixteen clients, each on a fresh connection, take to be answered one after another.
    std::chrono::steady_clock::duration sixteenFreshClientsServedIn() const
    {
        const auto began = std::chrono::steady_clock::now();
        for (int i = 0; i < 16; ++i) {
            httplib::Client client("127.0.0.1", sandbox->port());
            auto result = client.Get("/ping");
            EXPECT_TRUE(result && result->body == "pong") << "request " << i;
        }
        return std::chrono::steady_clock::now() - began;
    }

    std::unique_ptr<SandboxServer> sandbox;
    std::atomic<int> answered{0};
};

TEST_F(SandboxConnectionsTest, SixtyFourParallelClientsOnKeptAliveConnectionsAreAllAnswered)
{
    startServer();
    constexpr int kClients = 64, kRequests = 20;
    std::atomic<int> ok{0}, failed{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back([&] {
            httplib::Client client("127.0.0.1", sandbox->port());
            client.set_keep_alive(true);
            client.set_connection_timeout(0, 500000); // a refused or dropped connect shows as a failure
            ++ready;
            while (ready < kClients)
                std::this_thread::yield(); // every client connects at the same moment
            for (int r = 0; r < kRequests; ++r) {
                auto result = client.Get("/ping");
                (result && result->status == 200 && result->body == "pong" ? ok : failed)++;
            }
        });
    }
    for (auto& client : clients)
        client.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(ok, kClients * kRequests);
    EXPECT_EQ(answered, kClients * kRequests);
}

TEST_F(SandboxConnectionsTest, KeptAliveConnectionsIdleBetweenRequestsHoldNoWorker)
{
    SandboxHTTP::Settings settings;
    settings.threads = 2;
    startServer(settings);
    // Far more open, answered and now silent connections than workers.
    std::vector<std::unique_ptr<httplib::Client>> idle;
    for (int i = 0; i < 12; ++i) {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", sandbox->port());
        client->set_keep_alive(true);
        client->set_read_timeout(1, 0);
        auto result = client->Get("/ping");
        ASSERT_TRUE(result) << "client " << i;
        idle.push_back(std::move(client));
    }
    // A newcomer and every idle one, asking again on its kept connection, are answered at once.
    const auto began = std::chrono::steady_clock::now();
    httplib::Client newcomer("127.0.0.1", sandbox->port());
    newcomer.set_read_timeout(1, 0);
    auto fresh = newcomer.Get("/ping");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->body, "pong");
    for (auto& client : idle) {
        auto again = client->Get("/ping");
        ASSERT_TRUE(again);
        EXPECT_EQ(again->body, "pong");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(500));
    EXPECT_EQ(answered, 25);
}

TEST_F(SandboxConnectionsTest, PipelinedRequestsOnOneConnectionAreAllAnsweredInOrder)
{
    startServer();
    const int fd = connectRaw();
    ASSERT_GE(fd, 0);
    std::string requests;
    for (int i = 0; i < 3; ++i)
        requests += "GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_EQ(::send(fd, requests.data(), requests.size(), MSG_NOSIGNAL), static_cast<ssize_t>(requests.size()));
    std::string replies;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    size_t count = 0;
    while (count < 3 && std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
        if (got <= 0)
            break;
        replies.append(buffer, static_cast<size_t>(got));
        count = 0;
        for (size_t at = replies.find("pong"); at != std::string::npos; at = replies.find("pong", at + 4))
            ++count;
    }
    ::close(fd);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(answered, 3);
}

TEST_F(SandboxConnectionsTest, SlowClientsDoNotStallOthersAndAreClosedAtTheHeaderDeadline)
{
    SandboxHTTP::Settings settings;
    settings.threads = 12; // fewer workers than slow clients plus the fast ones below would need
    settings.idleTimeout = std::chrono::seconds(2);
    settings.headerDeadline = std::chrono::milliseconds(400);
    startServer(settings);

    // Eight clients that send their headers a line at a time and never finish them.
    std::vector<int> slow;
    for (int i = 0; i < 8; ++i) {
        const int fd = connectRaw();
        ASSERT_GE(fd, 0);
        const std::string start = "GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        ASSERT_EQ(::send(fd, start.data(), start.size(), MSG_NOSIGNAL), static_cast<ssize_t>(start.size()));
        slow.push_back(fd);
    }
    std::atomic<bool> trickling{true};
    std::thread trickle([&] {
        while (trickling) {
            for (int fd : slow)
                ::send(fd, "X", 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(50)); // well inside the read time-out
        }
    });

    // Meanwhile other clients are served at once, each on its own connection.
    EXPECT_LT(sixteenFreshClientsServedIn(), std::chrono::milliseconds(300));

    // The slow ones are closed by the server once the deadline passed, though they kept sending.
    for (int fd : slow) {
        pollfd p{fd, POLLIN, 0};
        bool closed = false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!closed && std::chrono::steady_clock::now() < until) {
            if (::poll(&p, 1, 100) > 0) {
                char buffer[256];
                closed = ::recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT) <= 0;
            }
        }
        EXPECT_TRUE(closed);
    }
    trickling = false;
    trickle.join();
    for (int fd : slow)
        ::close(fd);
    EXPECT_EQ(sandbox->expiredConnections(), 8u);
    EXPECT_EQ(answered, 16);
}

} // namespace

namespace {

// A hundred connections that were opened and then say nothing, or stop halfway through a request,
// take no worker: the server's default settings still answer the others at once.
TEST_F(SandboxConnectionsTest, AHundredHalfOpenConnectionsDoNotDelayOtherClients)
{
    startServer();
    std::vector<int> halfOpen;
    for (int i = 0; i < 100; ++i) {
        const int fd = connectRaw();
        ASSERT_GE(fd, 0) << i;
        if (i % 2 == 1) {
            const std::string part = "POST /ping HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\nab";
            ::send(fd, part.data(), part.size(), MSG_NOSIGNAL);
        }
        halfOpen.push_back(fd);
    }
    EXPECT_LT(sixteenFreshClientsServedIn(), std::chrono::milliseconds(1000));
    for (int fd : halfOpen)
        ::close(fd);
}

} // namespace

namespace {

size_t entriesIn(const char* folder)
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}
size_t threadsOfThisProcess()
{
    return entriesIn("/proc/self/task");
}
// The server runs in this process: each connection it took in is a file of ours, beside the client's.
size_t filesOfThisProcess()
{
    return entriesIn("/proc/self/fd");
}

// Two hundred clients that send their headers a line at a time hold no worker: on the default
// settings a client that sends its request at once is answered at once, every time.
TEST_F(SandboxConnectionsTest, TwoHundredTricklingClientsLeaveAWellBehavedClientAnsweredAtOnce)
{
    startServer();
    const size_t files = filesOfThisProcess();
    std::vector<int> slow;
    for (int i = 0; i < 200; ++i) {
        const int fd = connectRaw();
        ASSERT_GE(fd, 0) << i;
        const std::string start = "GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        ::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
        slow.push_back(fd);
    }
    std::atomic<bool> trickling{true};
    std::thread trickle([&] {
        for (int line = 0; trickling && line < 100; ++line) {
            for (int fd : slow)
                ::send(fd, "X-Line: 1\r\n", 11, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    EXPECT_TRUE(waitFor([&] { return filesOfThisProcess() >= files + 2 * slow.size(); }))
        << "the server took in every slow client";
    httplib::Client client("127.0.0.1", sandbox->port());
    for (int i = 0; i < 10; ++i) {
        const auto began = std::chrono::steady_clock::now();
        auto result = client.Get("/ping");
        EXPECT_TRUE(result && result->body == "pong") << i;
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(100)) << i;
    }
    trickling = false;
    trickle.join();
    for (int fd : slow)
        ::close(fd);
}

// Many parallel clients leave no threads behind once they are gone.
TEST_F(SandboxConnectionsTest, ThreadsOfABusySpellEndWhenItIsOver)
{
    startServer();
    const size_t atStart = threadsOfThisProcess();
    std::atomic<size_t> peak{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 48; ++i)
        clients.emplace_back([&] {
            httplib::Client client("127.0.0.1", sandbox->port());
            for (int n = 0; n < 4; ++n)
                EXPECT_TRUE(client.Get("/wait"));
            size_t now = threadsOfThisProcess();
            for (size_t seen = peak; now > seen && !peak.compare_exchange_weak(seen, now);)
                ;
        });
    for (auto& client : clients)
        client.join();
    EXPECT_GT(peak.load(), atStart + 24); // the clients' threads, and more workers
    EXPECT_TRUE(waitFor([&] { return threadsOfThisProcess() <= atStart; }, 5.0))
        << threadsOfThisProcess() << " threads, " << atStart << " at start";
}

} // namespace

namespace {

bool sendAll(int fd, const std::string& bytes)
{
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// What the server sends on `fd` before it closes it or `seconds` pass; whether it closed it.
std::pair<std::string, bool> replyOn(int fd, double seconds)
{
    std::string reply;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = ::recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got <= 0)
            return {reply, true};
        reply.append(buffer, static_cast<size_t>(got));
    }
    return {reply, false};
}

// Uploads that declare a long body and send it a byte at a time hold no worker, however few there
// are; a long body to any other path, or one of no stated length, is refused from its headers.
TEST_F(SandboxConnectionsTest, SlowBodiesHoldNoWorkerAndOnlyUploadsMayBeLong)
{
    SandboxHTTP::Settings settings;
    settings.threads = 4; // far fewer than the slow uploads
    startServer(settings);
    const size_t files = filesOfThisProcess();
    std::vector<int> slow;
    for (int i = 0; i < 20; ++i) {
        const int fd = connectRaw();
        ASSERT_GE(fd, 0) << i;
        sendAll(fd, "POST /travonix/UploadServlet HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                    "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 2097152\r\n\r\n");
        slow.push_back(fd);
    }
    std::atomic<bool> trickling{true};
    std::thread trickle([&] {
        for (int round = 0; trickling && round < 100; ++round) {
            for (int fd : slow)
                ::send(fd, "x", 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    EXPECT_TRUE(waitFor([&] { return filesOfThisProcess() >= files + 2 * slow.size(); }))
        << "the server took in every upload";

    // A well-behaved client is answered while the uploads go on (they take ten seconds to expire).
    httplib::Client client("127.0.0.1", sandbox->port());
    client.set_read_timeout(3, 0);
    for (int i = 0; i < 10; ++i) {
        auto result = client.Get("/ping");
        EXPECT_TRUE(result && result->body == "pong") << i;
    }

    const struct {
        const char* name;
        std::string head;
        std::string status;
    } refused[] = {
        {"a long body to another path",
         "POST /travonix/application/retrieveVersion HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2097152\r\n\r\n",
         "HTTP/1.1 413 "},
        {"a body of no stated length",
         "POST /travonix/UploadServlet HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n",
         "HTTP/1.1 411 "},
    };
    for (const auto& c : refused) {
        const int fd = connectRaw();
        ASSERT_GE(fd, 0);
        sendAll(fd, c.head);
        const auto [reply, closed] = replyOn(fd, 3);
        EXPECT_EQ(reply.substr(0, c.status.size()), c.status) << c.name;
        EXPECT_TRUE(closed) << c.name;
        ::close(fd);
    }
    trickling = false;
    trickle.join();
    for (int fd : slow)
        ::close(fd);
}

// One address holds only its share of the connections: past it the server closes its connections
// at once, and a client from another address is answered though the first holds its share open.
TEST_F(SandboxConnectionsTest, AnAddressHoldsOnlyItsShareOfTheConnections)
{
    SandboxHTTP::Settings settings;
    settings.maxConnections = 64;
    settings.maxConnectionsPerAddress = 16;
    startServer(settings);
    std::vector<int> held;
    for (int i = 0; i < 64; ++i) {
        const int fd = connectRaw();
        ASSERT_GE(fd, 0) << i;
        sendAll(fd, "GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\n"); // never finished
        held.push_back(fd);
    }
    std::vector<bool> closed(held.size(), false);
    const auto closedCount = [&] { return static_cast<size_t>(std::count(closed.begin(), closed.end(), true)); };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (closedCount() < 48 && std::chrono::steady_clock::now() < until)
        for (size_t i = 0; i < held.size(); ++i)
            closed[i] = closed[i] || replyOn(held[i], 0.001).second;
    EXPECT_EQ(closedCount(), 48u);

    const int other = connectRaw("127.0.0.2");
    ASSERT_GE(other, 0);
    sendAll(other, "GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    const auto [reply, ended] = replyOn(other, 3);
    EXPECT_NE(reply.find("pong"), std::string::npos) << reply;
    ::close(other);
    for (int fd : held)
        ::close(fd);
}

// The bytes of requests still arriving count against their address: past its share the connection
// that sent more is closed, while another address's upload goes on.
TEST_F(SandboxConnectionsTest, AnAddressBuffersOnlyItsShareOfUnfinishedRequests)
{
    SandboxHTTP::Settings settings;
    settings.mostBytesPerAddress = 1024 * 1024;
    startServer(settings);
    const std::string upload = "POST /travonix/UploadServlet HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                               "Content-Length: 1048576\r\n\r\n" +
                               std::string(700 * 1024, 'x');
    const int first = connectRaw();
    const int other = connectRaw("127.0.0.2");
    ASSERT_GE(first, 0);
    ASSERT_GE(other, 0);
    sendAll(first, upload);
    sendAll(other, upload);
    EXPECT_FALSE(replyOn(first, 0.3).second);
    const int second = connectRaw();
    ASSERT_GE(second, 0);
    sendAll(second, upload);
    EXPECT_TRUE(replyOn(second, 3).second) << "over the address's share";
    EXPECT_FALSE(replyOn(first, 0.1).second);
    EXPECT_FALSE(replyOn(other, 0.1).second) << "another address's share";
    for (int fd : {first, second, other})
        ::close(fd);
}

} // namespace
