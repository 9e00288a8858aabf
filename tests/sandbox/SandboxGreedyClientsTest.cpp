// Greedy clients against the stand-in server started on its own: idle connections from many
// addresses, reopened as soon as they close, and bodies held open from many addresses leave a
// normal client served and the server's memory within its bound.
#include "HoldsWithin.h"
#include "RunningProgram.h"

#include "SandboxUploadRoutes.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A connection to the server on `port` from the loopback address `source`; -1 when refused.
int connectFrom(const std::string& source, int port, bool blocking = true)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (blocking ? 0 : SOCK_NONBLOCK), 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A page asked for on a fresh connection from 127.0.0.2: how long the whole answer took, or
// nothing when it was not a 200 within `seconds`.
std::optional<double> normalRequestMilliseconds(int port, double seconds)
{
    const auto began = Clock::now();
    const auto until = began + std::chrono::duration<double>(seconds);
    const int fd = connectFrom("127.0.0.2", port, false);
    if (fd < 0)
        return std::nullopt;
    const std::string request =
        "GET /travonixweb/activity/spring.html HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    size_t sent = 0;
    std::string reply;
    bool ended = false;
    while (!ended && Clock::now() < until) {
        pollfd ready{fd, static_cast<short>(POLLIN | (sent < request.size() ? POLLOUT : 0)), 0};
        if (::poll(&ready, 1, 20) <= 0)
            continue;
        if (ready.revents & POLLOUT) {
            const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            sent += n > 0 ? static_cast<size_t>(n) : 0;
        }
        if (ready.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[16384];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n > 0)
                reply.append(buffer, static_cast<size_t>(n));
            else if (n == 0 || errno != EAGAIN)
                ended = true;
        }
    }
    ::close(fd);
    if (!ended || reply.rfind("HTTP/1.1 200", 0) != 0)
        return std::nullopt;
    return std::chrono::duration<double, std::milli>(Clock::now() - began).count();
}

// The kernel's count of the process's resident memory at its peak, in MiB.
long peakResidentMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    return -1;
}

// The files the process holds open (its connections among them).
size_t openFiles(pid_t pid)
{
    size_t count = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc/" + std::to_string(pid) + "/fd", error), end;
         !error && entry != end; entry.increment(error))
        ++count;
    return count;
}

class SandboxGreedyClientsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both ends of every connection are in this machine's processes: the server needs its
        // connections' worth, and the test as many again.
        rlimit files{};
        ::getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
        if (files.rlim_cur < 12000)
            GTEST_SKIP() << "this machine allows only " << files.rlim_cur << " open files";
        // Freed memory goes back at once under the address sanitizer, so that the peak is the
        // server's and not the sanitizer's quarantine.
        server = std::make_unique<RunningProgram>(
            std::vector<std::string>{TRAVONIX_SANDBOX_PROGRAM, "--port", "0"},
            std::vector<std::string>{"ASAN_OPTIONS=quarantine_size_mb=0:detect_leaks=0"});
        const auto listening = server->waitFor(std::regex(R"(listening on http://127\.0\.0\.1:([0-9]+))"), 60);
        ASSERT_TRUE(listening) << server->output();
        port = std::stoi((*listening)[1]);
        ASSERT_TRUE(normalRequestMilliseconds(port, 10)) << "the server answers";
    }

    // A normal client's requests, one after another, while the greedy ones go on: the time of
    // each (milliseconds), in order of time, and how many failed.
    std::pair<std::vector<double>, int> normalClient(int requests)
    {
        std::vector<double> times;
        int failed = 0;
        for (int i = 0; i < requests; ++i) {
            if (auto time = normalRequestMilliseconds(port, 3))
                times.push_back(*time);
            else
                ++failed;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::sort(times.begin(), times.end());
        return {times, failed};
    }

    std::unique_ptr<RunningProgram> server;
    int port = 0;
};

// Connections that send nothing, from 20 addresses 256 each and from one address 4,000, each
// reopened as soon as the server closes it: a client from another address is still answered at
// once, every time.
TEST_F(SandboxGreedyClientsTest, IdleConnectionsReopenedAsTheyCloseLeaveANormalClientServed)
{
    const struct {
        const char* name;
        int addresses;
        int each;
    } cases[] = {{"20 addresses x 256", 20, 256}, {"4,000 from one address", 1, 4000}};
    for (const auto& c : cases) {
        const size_t filesBefore = openFiles(server->pid());
        std::vector<std::pair<std::string, int>> held; // source, socket
        for (int a = 0; a < c.addresses; ++a)
            for (int i = 0; i < c.each; ++i) {
                const std::string source = "127.0.1." + std::to_string(10 + a);
                held.emplace_back(source, connectFrom(source, port, false));
            }
        std::atomic<bool> greedy{true};
        std::atomic<int> reopened{0};
        std::thread reopening([&] {
            // Bounded: the test ends it long before the last round.
            for (int round = 0; greedy && round < 2000; ++round) {
                std::vector<pollfd> sockets;
                for (const auto& [source, fd] : held)
                    sockets.push_back({fd, POLLIN, 0});
                ::poll(sockets.data(), sockets.size(), 20);
                for (size_t i = 0; i < held.size(); ++i) {
                    char byte;
                    if (held[i].second >= 0 && !(sockets[i].revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    if (held[i].second >= 0 && ::recv(held[i].second, &byte, 1, MSG_DONTWAIT) < 0 && errno == EAGAIN)
                        continue;
                    if (held[i].second >= 0)
                        ::close(held[i].second);
                    held[i].second = connectFrom(held[i].first, port, false);
                    ++reopened;
                }
            }
        });
        // The greedy ones are in once the server is full: it closes what comes beyond its bounds.
        EXPECT_TRUE(holdsWithin([&] { return reopened > 0; }, 60)) << c.name;
        const auto [times, failed] = normalClient(20);
        greedy = false;
        reopening.join();
        for (const auto& [source, fd] : held)
            if (fd >= 0)
                ::close(fd);
        EXPECT_EQ(failed, 0) << c.name;
        ASSERT_FALSE(times.empty()) << c.name;
        EXPECT_LT(times[times.size() / 2], 250) << c.name << ": the median, in ms";
        // Every greedy connection closed: the server's slots are free again.
        EXPECT_TRUE(holdsWithin([&] { return openFiles(server->pid()) <= filesBefore; }, 60))
            << c.name << ": " << openFiles(server->pid()) << " files open, " << filesBefore << " before";
    }
}

// Uploads from 64 addresses, 3 each, that state the longest body an upload may have, send 3 MB of
// it and hold the rest back: the server keeps only its bound of their bytes, and a normal client is
// answered meanwhile.
TEST_F(SandboxGreedyClientsTest, BodiesHeldOpenFromManyAddressesStayWithinTheServersBound)
{
    const long before = peakResidentMiB(server->pid());
    const std::string head = "POST /travonix/UploadServlet HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                             "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: " +
                             std::to_string(SandboxUploadRoutes::kMaxBodyBytes) + "\r\n\r\n";
    const std::string body(3 * 1024 * 1024, 'x');
    std::vector<int> held;
    std::mutex heldMutex;
    std::vector<std::thread> senders;
    for (int a = 0; a < 64; ++a)
        senders.emplace_back([&, a] {
            for (int i = 0; i < 3; ++i) {
                const int fd = connectFrom("127.0.2." + std::to_string(10 + a), port);
                if (fd < 0)
                    continue;
                timeval timeout{2, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
                const std::string bytes = head + body;
                // A refused body ends with the connection: the send fails, and the next one starts.
                for (size_t sent = 0; sent < bytes.size();) {
                    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    sent += static_cast<size_t>(n);
                }
                std::lock_guard lock(heldMutex);
                held.push_back(fd);
            }
        });
    for (auto& sender : senders)
        sender.join();
    const auto [times, failed] = normalClient(10);
    const long growth = peakResidentMiB(server->pid()) - before;
    for (int fd : held)
        ::close(fd);
    EXPECT_EQ(failed, 0);
    // 576 MB were sent; the server holds at most 128 MiB of bodies still arriving, and their
    // buffers at most as much again while they grow.
    EXPECT_LT(growth, 256) << "MiB more at the server's peak";
}

} // namespace
