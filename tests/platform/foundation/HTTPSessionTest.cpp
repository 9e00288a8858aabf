/*
 * Drives NSURLSession against HTTP servers on the local machine and checks both what reaches the
 * server and what reaches the completion. The fixture runs an httplib server on its own thread and
 * makes a new session for each test; a test registers handlers, resumes tasks, then lets the main
 * run loop turn through waitFor until a Reply has counted its call. Handlers run off the main
 * thread, so what they share with a test is atomic, under a mutex, or read once the completion has
 * run. Tests that need exact bytes on the wire, or a say in when a connection ends, use
 * RawHTTPStub instead.
 */
#include "ClosedPort.h"
#include "PlatformTest.h"

#include "NSURLSession.h"
#include "RawHTTPStub.h"
#include "StubServer.h"

#include <httplib.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

// What a session's completion received, copied out of the call.
struct Reply {
    // A count and not a flag, so that a test can tell a second completion from the first. Waits
    // look for a value above zero.
    int calls = 0;
    std::string body;
    std::optional<NSHTTPURLResponse> response;
    std::optional<NSError> error;
    bool onMainThread = false;

    // The closure keeps the address of this Reply, so the Reply must stay in place and outlive the
    // call. That is why vectors of replies are given their full size before a completion is taken
    // from them: growing one would move its elements.
    NSURLSession::Completion completion()
    {
        return [this](const std::string& replyBody, const NSHTTPURLResponse* replyResponse,
                      const std::optional<NSError>& replyError) {
            ++calls;
            body = replyBody;
            // A null pointer means that no HTTP response came, and becomes an empty optional.
            // Otherwise the response itself is copied, so the test can read it without regard to
            // how long the pointer holds.
            response = replyResponse ? std::optional<NSHTTPURLResponse>(*replyResponse) : std::nullopt;
            error = replyError;
            onMainThread = NSRunLoop::mainRunLoop().isMainThread();
        };
    }
};

// Holds handlers back until the test opens it (or five seconds pass).
class Gate {
public:
    void wait()
    {
        std::unique_lock lock(m_mutex);
        // The condition is tested before sleeping and after each wake, so an open() that came
        // earlier is not missed and a stray wake does not end the wait. A time-out is not
        // reported: the handler just goes on, so a failed test cannot hang the server.
        m_wake.wait_for(lock, std::chrono::seconds(5), [this] { return m_open; });
    }
    void open()
    {
        // The flag changes under the mutex the waiter holds while testing it. Without that, open()
        // could fall between a waiter's test and its sleep, and the waiter would miss the
        // notification and stay for the full five seconds.
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_wake.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Nothing sets this back to false: once open, a gate lets later waits through at once. A test
    // that must hold something back again needs a new Gate.
    bool m_open = false;
};

class HTTPSessionTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // Binding comes before the thread starts, so the port is known to url() by the time a test
        // body runs. The system picks a free port, which lets test processes run side by side.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        serverThread = std::thread([this] { server.listen_after_bind(); });
        // stop() acts on a running server. Without this wait a very short test could call it too
        // early, and the join in TearDown would then wait for a server that was not told to stop.
        while (!server.is_running())
            std::this_thread::yield();
        session = std::make_unique<NSURLSession>();
    }

    void TearDown() override
    {
        // The order matters. The session goes first, cancelling its transfers while the server is
        // still up. The gate opens next, because a handler still waiting there would hold up the
        // server's shutdown, and with it the join.
        session.reset();
        gate.open();
        server.stop();
        serverThread.join();
        PlatformTest::TearDown();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Sends `request` and waits for its completion.
    Reply fetch(const NSURLRequest& request)
    {
        Reply reply;
        session->dataTaskWithRequest(request, reply.completion())->resume();
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions work only in functions that
        // return void. If the wait runs out, the failure is recorded and the caller gets a Reply
        // whose count is 0.
        EXPECT_TRUE(waitFor([&] { return reply.calls > 0; }));
        return reply;
    }
    // Takes a whole address, for stubs that listen on a port of their own; request() takes a path
    // on the fixture's server.
    static NSURLRequest to(const std::string& method, const std::string& address)
    {
        NSURLRequest request;
        request.method = method;
        request.url = address;
        request.timeoutInterval = 5;
        return request;
    }

    NSURLRequest request(const std::string& method, const std::string& path, double timeout = 5.0) const
    {
        NSURLRequest request;
        request.method = method;
        request.url = url(path);
        request.timeoutInterval = timeout;
        return request;
    }

    // Already listening when a test body starts, so a test registers its handlers before it
    // resumes a task that would reach them.
    httplib::Server server;
    int port = 0;
    std::thread serverThread;
    Gate gate;
    std::unique_ptr<NSURLSession> session;
};

// Compresses in a single deflate() call, with no loop: the output buffer is made large enough
// beforehand and cut to size afterwards.
std::string gzipped(const std::string& bytes)
{
    z_stream stream{};
    // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer instead
    // of its own format, which is what "Content-Encoding: gzip" promises. The 9 is the memory
    // level, not the compression level.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // deflateBound() needs the initialised stream, since the bound depends on its settings. With
    // that much room, Z_FINISH can complete in one call.
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    // zlib counts input in an unsigned int, so this suits inputs below 4 GiB; the largest one here
    // is 64 MiB.
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace

TEST_F(HTTPSessionTest, FormBodyAndHeadersArriveAsSent)
{
    httplib::Params received;
    httplib::Headers headers;
    server.Post("/form", [&](const httplib::Request& req, httplib::Response& res) {
        received = req.params;
        headers = req.headers;
        res.set_header("X-Travonix-Res", "0/12/abc/def/1");
        res.set_content("{\"ok\":true}", "application/json");
    });

    auto form = request("POST", "/form");
    form.setValue("application/x-www-form-urlencoded; charset=utf-8", "Content-Type");
    form.setValue("200/1/1/1/0/401/uuid/", "x-travonix-req");
    // The values hold characters that form encoding itself uses. Sent unescaped, "a&b=c+d%" would
    // split at the ampersand into a note of "a" and a second field "b". The two numbers check that
    // non-string values are written plainly, as "5" and "2.5".
    form.body = URLEncoding::formEncode({{"city", "北京 上海"}, {"note", "a&b=c+d%"}, {"count", 5}, {"rate", 2.5}});
    Reply reply;
    session->dataTaskWithRequest(form, reply.completion())->resume();
    ASSERT_TRUE(waitFor([&] { return reply.calls > 0; }));

    EXPECT_FALSE(reply.error);
    EXPECT_EQ(reply.body, "{\"ok\":true}");
    ASSERT_TRUE(reply.response);
    EXPECT_EQ(reply.response->statusCode, 200);
    // Asked for in lower case although the server sent "X-Travonix-Res": looking up a response
    // header must not depend on case.
    EXPECT_EQ(reply.response->valueForHTTPHeaderField("x-travonix-res"), "0/12/abc/def/1");
    // A field that did not arrive reads as "<missing>", so the failed comparison says so, and
    // end() is not dereferenced.
    auto param = [&](const std::string& key) {
        auto it = received.find(key);
        return it == received.end() ? std::string("<missing>") : it->second;
    };
    EXPECT_EQ(param("city"), "北京 上海");
    EXPECT_EQ(param("note"), "a&b=c+d%");
    EXPECT_EQ(param("count"), "5");
    EXPECT_EQ(param("rate"), "2.5");
    auto header = [&](const std::string& name) {
        auto it = headers.find(name); // httplib compares header names without regard to case
        return it == headers.end() ? std::string("<missing>") : it->second;
    };
    EXPECT_EQ(header("x-travonix-req"), "200/1/1/1/0/401/uuid/");
    // The test set neither this header nor User-Agent, so both are defaults added on the way out.
    // The two User-Agent checks look at its beginning and at the platform name, leaving what
    // stands between them free to change.
    EXPECT_EQ(header("Accept-Language"), "zh-Hans-CN;q=1");
    EXPECT_EQ(header("User-Agent").rfind("Travonix/", 0), 0u);
    EXPECT_NE(header("User-Agent").find("(Linux)"), std::string::npos);
}

TEST_F(HTTPSessionTest, GetCarriesItsQueryAndARequestHeaderOverridesADefault)
{
    std::string keyword, agent, method;
    server.Get("/search", [&](const httplib::Request& req, httplib::Response& res) {
        keyword = req.get_param_value("q");
        agent = req.get_header_value("User-Agent");
        method = req.method;
        res.set_content("found", "text/plain");
    });
    // The keyword contains "&", "=" and "+", which would end the parameter or turn into a space if
    // they were not escaped. The server decodes the query, so the comparison below covers the full
    // round trip.
    auto get = request("GET", "/search?" + URLEncoding::formEncode({{"q", "成都 & 重庆=+"}}));
    get.setValue("Custom/2", "User-Agent");
    Reply reply;
    session->dataTaskWithRequest(get, reply.completion())->resume();
    ASSERT_TRUE(waitFor([&] { return reply.calls > 0; }));
    EXPECT_FALSE(reply.error);
    EXPECT_EQ(reply.body, "found");
    EXPECT_EQ(method, "GET");
    EXPECT_EQ(keyword, "成都 & 重庆=+");
    EXPECT_EQ(agent, "Custom/2");
}

TEST_F(HTTPSessionTest, MethodsReachTheServerWithTheirBodies)
{
    std::vector<std::string> seen;
    std::mutex seenMutex;
    auto record = [&](const httplib::Request& req, httplib::Response& res) {
        // Handlers run on the server's threads, so the list is guarded here. The final comparison
        // reads it without the lock, which works because by then every request has had its
        // completion.
        std::lock_guard lock(seenMutex);
        seen.push_back(req.method + " " + req.body);
        res.set_content("body", "text/plain");
    };
    server.Delete("/item", record);
    server.Put("/item", record);
    server.Post("/item", record);
    server.Get("/item", record); // the server answers HEAD through its GET handler

    // One after another, so each request leaves nothing of the one before (its method, its body,
    // a HEAD's missing body) on the transfer that follows.
    const std::vector<std::pair<std::string, std::string>> sent{
        {"PUT", "x=1"}, {"HEAD", ""},   {"POST", "x=2"}, {"DELETE", "x=3"},
        {"GET", ""},    {"DELETE", ""}, {"HEAD", ""},    {"POST", "x=4"},
    };
    std::vector<std::string> expected;
    for (const auto& [method, body] : sent) {
        auto req = request(method, "/item");
        req.body = body;
        Reply reply;
        session->dataTaskWithRequest(req, reply.completion())->resume();
        ASSERT_TRUE(waitFor([&] { return reply.calls > 0; })) << method;
        EXPECT_FALSE(reply.error) << method;
        // The shared handler sets "body" for HEAD too, but a HEAD reply carries headers only, so
        // the completion must get an empty body and no error, rather than wait for bytes that do
        // not come.
        EXPECT_EQ(reply.body, method == "HEAD" ? "" : "body") << method;
        expected.push_back(method + " " + body);
    }
    // Comparing whole lists checks order, count and content together. A body left over from the
    // PUT, for example, would turn the second entry from "HEAD " into "HEAD x=1".
    EXPECT_EQ(seen, expected);
}

// The worker sleeps once it has been idle a moment; a request resumed then wakes it at once
// rather than when the worker's own wait (a second) ends.
TEST_F(HTTPSessionTest, ARequestResumedWhileTheWorkerSleepsStartsAtOnce)
{
    server.Get("/ping", [](const httplib::Request&, httplib::Response& res) { res.set_content("pong", "text/plain"); });
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the worker is asleep by now
        Reply reply;
        session->dataTaskWithRequest(request("GET", "/ping"), reply.completion())->resume();
        // Half a second is ample for a local round trip and far below the request's 5 s time-out,
        // so a worker that missed its wake fails here and not through an error reply.
        ASSERT_TRUE(waitFor([&] { return reply.calls > 0; }, 0.5)) << "request " << i;
        EXPECT_EQ(reply.body, "pong");
    }
}

// Requests sent one after another, each as soon as the answer before it has arrived, as a screen's
// calls often follow each other: every one wakes the worker, which has just gone to sleep or is
// about to, and none waits for more than its own round trip.
TEST_F(HTTPSessionTest, RequestsSentBackToBackEachStartAtOnce)
{
    server.Get("/ping", [](const httplib::Request&, httplib::Response& res) { res.set_content("pong", "text/plain"); });
    // The moment between the worker finding nothing to do and falling asleep is short, so many
    // rounds are needed to hit it. ASSERT ends the test at the first one that stalls.
    for (int i = 0; i < 300; ++i) {
        Reply reply;
        session->dataTaskWithRequest(request("GET", "/ping"), reply.completion())->resume();
        ASSERT_TRUE(waitFor([&] { return reply.calls > 0; }, 2.5)) << "request " << i; // its time-out is 5 s
        ASSERT_EQ(reply.body, "pong") << "request " << i;
    }
}

TEST_F(HTTPSessionTest, MultipartUploadArrivesAsFieldsAndFiles)
{
    std::string field, fileName, fileType, fileContent;
    server.Post("/upload", [&](const httplib::Request& req, httplib::Response&) {
        field = req.get_file_value("userId").content;
        const auto file = req.get_file_value("file");
        fileName = file.filename;
        fileType = file.content_type;
        fileContent = file.content;
    });
    MultipartFormData form;
    form.appendField("userId", "42");
    // The length is given because the data holds a zero byte, at which a plain C string would end:
    // 8 signature bytes, the zero, "binary" and two dashes make 17. The dashes at the end resemble
    // the close of a multipart boundary, so a careless split would cut them off.
    const std::string bytes("\x89PNG\r\n\x1a\n\0binary--", 17);
    form.appendFile("file", "头像.png", "image/png", bytes);
    auto upload = request("POST", "/upload");
    // The header has to come from the same form as the body, since it names the boundary that
    // separates the parts.
    upload.setValue(form.contentType(), "Content-Type");
    upload.body = form.body();
    Reply reply;
    session->dataTaskWithRequest(upload, reply.completion())->resume();
    ASSERT_TRUE(waitFor([&] { return reply.calls > 0; }));
    EXPECT_FALSE(reply.error);
    EXPECT_EQ(field, "42");
    EXPECT_EQ(fileName, "头像.png");
    EXPECT_EQ(fileType, "image/png");
    EXPECT_EQ(fileContent, bytes);
}

TEST_F(HTTPSessionTest, StatusOutside2xxIsAnErrorThatStillHandsOverTheReply)
{
    server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_header("x-travonix-res", "0/0//0/0");
        res.set_content("{\"resultCode\":500}", "application/json");
    });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });

    Reply broken, missing;
    // Both requests are out together, each with a Reply of its own, so the wait below asks for
    // both counts.
    session->dataTaskWithRequest(request("GET", "/broken"), broken.completion())->resume();
    session->dataTaskWithRequest(request("GET", "/missing"), missing.completion())->resume();
    ASSERT_TRUE(waitFor([&] { return broken.calls > 0 && missing.calls > 0; }));

    ASSERT_TRUE(broken.error);
    EXPECT_EQ(broken.error->domain, NSURLErrorDomain);
    EXPECT_EQ(broken.error->code, NSURLErrorBadServerResponse);
    EXPECT_EQ(broken.error->localizedDescription, "Request failed: internal server error (500)");
    ASSERT_TRUE(broken.response);
    EXPECT_EQ(broken.response->statusCode, 500);
    EXPECT_EQ(broken.response->valueForHTTPHeaderField("X-TRAVONIX-RES"), "0/0//0/0");
    EXPECT_EQ(broken.body, "{\"resultCode\":500}");
    // The error carries the body too, for callers that see only the error.
    const auto data = broken.error->userInfo.find(NSURLErrorFailingResponseDataKey);
    ASSERT_NE(data, broken.error->userInfo.end());
    // The body is held as binary and not as a JSON string, which would have to be valid UTF-8; a
    // server's error body need not be.
    ASSERT_TRUE(data->is_binary());
    EXPECT_EQ(std::string(data->get_binary().begin(), data->get_binary().end()), broken.body);
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->localizedDescription, "Request failed: not found (404)");
}

TEST_F(HTTPSessionTest, TransportFailuresAreErrorsWithoutAResponse)
{
    server.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        gate.wait();
        res.set_content("late", "text/plain");
    });
    Reply slow, refused, notHTTP;
    // The handler stays at the gate, so this task can end only through its 0.3 s time-out. The
    // other two fail by themselves, without the clock being moved.
    session->dataTaskWithRequest(request("GET", "/slow", 0.3), slow.completion())->resume();
    const ClosedPort closed;
    NSURLRequest toClosedPort;
    toClosedPort.url = "http://127.0.0.1:" + std::to_string(closed.port()) + "/x";
    session->dataTaskWithRequest(toClosedPort, refused.completion())->resume();
    NSURLRequest file;
    // libcurl is able to read file URLs itself, so the error code and the empty body checked below
    // show that the session did not hand over a local file's contents.
    file.url = "file:///etc/passwd";
    session->dataTaskWithRequest(file, notHTTP.completion())->resume();

    // These two are waited for first, so that moving the clock below concerns the slow request
    // alone.
    ASSERT_TRUE(waitFor([&] { return refused.calls > 0 && notHTTP.calls > 0; }));
    // The time-out runs on the run loop's clock: no real seconds pass, and it comes when due.
    clock->advance(0.29);
    EXPECT_EQ(slow.calls, 0);
    // 0.29 + 0.01 reaches the 0.3 s that was asked for. The count is checked straight afterwards
    // without a waitFor, so the completion has to run inside advance().
    clock->advance(0.01);
    ASSERT_EQ(slow.calls, 1);
    ASSERT_TRUE(slow.error);
    EXPECT_EQ(slow.error->code, NSURLErrorTimedOut);
    EXPECT_EQ(slow.error->localizedDescription, "请求超时。"); // the text callers recognise
    EXPECT_FALSE(slow.response);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, NSURLErrorCannotConnectToHost);
    EXPECT_FALSE(refused.response);
    ASSERT_TRUE(notHTTP.error);
    EXPECT_EQ(notHTTP.error->code, NSURLErrorBadURL);
    EXPECT_TRUE(notHTTP.body.empty());
}

TEST_F(HTTPSessionTest, AtMostThreeTransfersRunAtOnce)
{
    std::atomic<int> running{0}, peak{0}, served{0};
    server.Get("/busy", [&](const httplib::Request&, httplib::Response& res) {
        const int now = ++running;
        int seen = peak.load();
        // Raises the peak to this handler's count unless it is that high already. A failed
        // exchange reloads `seen`: with now = 3 and seen = 2, if another thread stores 3 first,
        // seen becomes 3 and the loop ends without writing.
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
        // Stay until three are in, then a little longer so that a fourth would show.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        // The two-second limit lets the handler go on if three never gather, so a session that
        // runs fewer at once fails on the peak below and does not hang.
        while (running < 3 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        --running;
        ++served;
        res.set_content("ok", "text/plain");
    });
    EXPECT_EQ(NSURLSession::sharedSession().maxConcurrentOperationCount(), 3);
    EXPECT_EQ(session->maxConcurrentOperationCount(), 3);

    // Sized at once, because each completion points into its element. Six is twice the limit, so
    // three tasks have to wait for a place.
    std::vector<Reply> replies(6);
    for (auto& reply : replies)
        session->dataTaskWithRequest(request("GET", "/busy"), reply.completion())->resume();
    ASSERT_TRUE(waitFor(
        [&] { return std::all_of(replies.begin(), replies.end(), [](const Reply& r) { return r.calls == 1; }); }));
    EXPECT_EQ(served.load(), 6);
    // Exactly three: a fourth would break the limit, and a lower peak would mean that the session
    // held requests back without need.
    EXPECT_EQ(peak.load(), 3);
    for (const auto& reply : replies)
        EXPECT_FALSE(reply.error);
}

TEST_F(HTTPSessionTest, WaitingTasksStartInTheOrderTheyWereResumed)
{
    std::vector<std::string> order;
    std::mutex orderMutex;
    server.Get(R"(/n/(\d+))", [&](const httplib::Request& req, httplib::Response&) {
        std::lock_guard lock(orderMutex);
        order.push_back(req.matches[1]);
    });
    // With one transfer at a time, the order in which the server sees requests is the order in
    // which the session started them. With three, they could overtake each other.
    session->setMaxConcurrentOperationCount(1);
    std::vector<Reply> replies(5);
    std::vector<std::shared_ptr<NSURLSessionDataTask>> tasks;
    for (size_t i = 0; i < replies.size(); ++i)
        tasks.push_back(
            session->dataTaskWithRequest(request("GET", "/n/" + std::to_string(i)), replies[i].completion()));
    // Resumed in a different order from that of their creation, 0 to 4, so a session that queued
    // tasks when they were made would give "0" first instead of "3".
    for (size_t i : {3, 0, 4, 1, 2})
        tasks[i]->resume();
    ASSERT_TRUE(waitFor(
        [&] { return std::all_of(replies.begin(), replies.end(), [](const Reply& r) { return r.calls == 1; }); }));
    EXPECT_EQ(order, (std::vector<std::string>{"3", "0", "4", "1", "2"}));
}

TEST_F(HTTPSessionTest, CompletionRunsOnTheMainThreadOnlyWhenTheLoopTurns)
{
    std::atomic<bool> handled{false};
    server.Get("/ping", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content("pong", "text/plain");
        handled = true;
    });
    Reply reply;
    auto task = session->dataTaskWithRequest(request("GET", "/ping"), reply.completion());
    EXPECT_EQ(task->state(), NSURLSessionDataTask::State::Suspended);
    task->resume();
    EXPECT_EQ(task->state(), NSURLSessionDataTask::State::Running);
    // The reply is on the main queue once no transfer is counted in flight.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatience);
    // This loop yields and does not turn the run loop. The transfer can therefore finish while its
    // completion stays queued, which is what the zero count below checks.
    while (NSURLSession::transfersInFlight() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    ASSERT_EQ(NSURLSession::transfersInFlight(), 0) << "the reply never came";
    EXPECT_TRUE(handled);
    EXPECT_EQ(reply.calls, 0);

    ASSERT_TRUE(waitFor([&] { return reply.calls > 0; }));
    EXPECT_TRUE(reply.onMainThread);
    EXPECT_EQ(reply.body, "pong");
    EXPECT_EQ(task->state(), NSURLSessionDataTask::State::Completed);
    task->cancel(); // too late: nothing more happens
    // Gives a second completion, had cancel() queued one, the chance to run before the count is
    // checked.
    NSRunLoop::mainRunLoop().drain();
    EXPECT_EQ(reply.calls, 1);
    EXPECT_FALSE(reply.error);
}

TEST_F(HTTPSessionTest, ATaskThatIsNeverResumedSendsNothing)
{
    std::atomic<int> hits{0};
    server.Get("/never", [&](const httplib::Request&, httplib::Response&) { ++hits; });
    Reply reply;
    auto task = session->dataTaskWithRequest(request("GET", "/never"), reply.completion());
    letRepliesArrive(); // a task started would be waited for
    EXPECT_EQ(reply.calls, 0);
    EXPECT_EQ(hits.load(), 0);
    EXPECT_EQ(task->state(), NSURLSessionDataTask::State::Suspended);
    EXPECT_EQ(task->originalRequest().url, url("/never"));
}

TEST_F(HTTPSessionTest, CancelCompletesOnceWithCancelled)
{
    std::atomic<int> hits{0}, answered{0};
    server.Get("/hang", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        gate.wait();
        res.set_content("too late", "text/plain");
        ++answered;
    });
    Reply running, suspended;
    auto runningTask = session->dataTaskWithRequest(request("GET", "/hang"), running.completion());
    auto suspendedTask = session->dataTaskWithRequest(request("GET", "/hang"), suspended.completion());
    runningTask->resume();
    // Waits until the handler has been entered, so that cancel() meets a transfer in flight and
    // not one still on its way.
    while (hits == 0)
        std::this_thread::yield();

    runningTask->cancel();
    runningTask->cancel();
    // This task was never resumed, yet cancelling it must still complete it, so that its caller is
    // not left waiting.
    suspendedTask->cancel();
    EXPECT_EQ(runningTask->state(), NSURLSessionDataTask::State::Canceling);
    EXPECT_EQ(running.calls, 0); // not before the main loop turns
    ASSERT_TRUE(waitFor([&] { return running.calls > 0 && suspended.calls > 0; }));
    gate.open();
    suspendedTask->resume(); // a cancelled task does not start
    // The running one's answer comes too late; a task started would be waited for.
    ASSERT_TRUE(waitFor([&] { return answered == 1; }));
    letRepliesArrive();
    // One hit comes from the running task; a second would mean that the cancelled task started
    // after all when it was resumed.
    EXPECT_EQ(hits.load(), 1);

    for (const Reply* reply : {&running, &suspended}) {
        EXPECT_EQ(reply->calls, 1);
        ASSERT_TRUE(reply->error);
        EXPECT_EQ(reply->error->code, NSURLErrorCancelled);
        EXPECT_FALSE(reply->response);
    }
    EXPECT_EQ(hits.load(), 1);
    EXPECT_EQ(runningTask->state(), NSURLSessionDataTask::State::Completed);
}

// A reading task's reply is read off the main thread, and its completion gets what was read on the
// main thread; one cancelled while its reply is read completes once, as cancelled, and what was
// read is dropped.
TEST_F(HTTPSessionTest, AReadingTasksReplyIsReadOffTheMainThread)
{
    const std::string large(1 << 20, 'x');
    server.Get("/large",
               [&](const httplib::Request&, httplib::Response& res) { res.set_content(large, "text/plain"); });
    struct Read {
        size_t bytes = 0;
        // Starts as true, the value the test does not want, so a Read that was never filled in
        // cannot pass for one made off the main thread.
        bool onMainThread = true;
        std::optional<long> error;
    };
    for (const bool cancelWhileRead : {false, true}) {
        SCOPED_TRACE(cancelWhileRead ? "cancelled while read" : "read");
        // New for each pass, because a gate stays open once opened and would not hold the second
        // reader.
        Gate reading;
        std::atomic<bool> readStarted{false};
        int calls = 0;
        Read got;
        bool completedOnMainThread = false;
        // The first callable turns the reply into a Read, and the second receives that Read as the
        // completion. Only the second may touch `calls` and `got` here, as these are plain
        // variables that the main thread also reads.
        auto task = session->dataTaskWithRequest<Read>(
            request("GET", "/large"),
            [&](std::string body, const NSHTTPURLResponse*, const std::optional<NSError>& error) {
                Read read{body.size(), NSRunLoop::mainRunLoop().isMainThread(), std::nullopt};
                // A cancelled task's Read is also made here, from the error, while the first call
                // is still held at the gate. Waiting on this branch too would hold up a completion
                // that the test expects before the gate opens.
                if (error)
                    read.error = error->code;
                else {
                    readStarted = true;
                    reading.wait();
                }
                return read;
            },
            [&](Read read) {
                ++calls;
                got = read;
                completedOnMainThread = NSRunLoop::mainRunLoop().isMainThread();
            });
        task->resume();
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatience);
        while (!readStarted && std::chrono::steady_clock::now() < until)
            NSRunLoop::mainRunLoop().runOnce(0.001);
        ASSERT_TRUE(readStarted) << "the reply never came";
        if (cancelWhileRead)
            task->cancel();
        NSRunLoop::mainRunLoop().drain();
        // The reader is still at the gate at this point. An ordinary task has therefore not
        // completed, while a cancelled one must have done so without waiting for its reader.
        EXPECT_EQ(calls, cancelWhileRead ? 1 : 0) << "the main loop turns while the reply is read";
        reading.open();
        letRepliesArrive();
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(completedOnMainThread);
        EXPECT_EQ(task->state(), NSURLSessionDataTask::State::Completed);
        if (cancelWhileRead) {
            // The held reader returns 1,048,576 bytes and no error once the gate opens. Finding
            // the cancellation and zero bytes here shows that this late result did not replace the
            // first.
            EXPECT_EQ(got.error, NSURLErrorCancelled);
            EXPECT_EQ(got.bytes, 0u);
        } else {
            EXPECT_FALSE(got.error);
            EXPECT_EQ(got.bytes, large.size());
            EXPECT_FALSE(got.onMainThread);
        }
    }
}

TEST_F(HTTPSessionTest, DestroyingASessionCancelsWhatItStillHolds)
{
    std::atomic<int> hits{0};
    server.Get("/hang", [&](const httplib::Request&, httplib::Response&) {
        ++hits;
        gate.wait();
    });
    // With one place, the second request has to queue, so the destructor meets both kinds of task:
    // one in flight and one waiting.
    session->setMaxConcurrentOperationCount(1);
    Reply inFlight, queued;
    session->dataTaskWithRequest(request("GET", "/hang"), inFlight.completion())->resume();
    session->dataTaskWithRequest(request("GET", "/hang"), queued.completion())->resume();
    while (hits == 0)
        std::this_thread::yield();

    const auto started = std::chrono::steady_clock::now();
    session.reset();
    // The handler can stay at the gate for five seconds, so finishing within two shows that the
    // destructor does not wait for the server's answer.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    // The completions are still delivered after the session object is gone, so they must not
    // depend on it.
    ASSERT_TRUE(waitFor([&] { return inFlight.calls > 0 && queued.calls > 0; }));
    for (const Reply* reply : {&inFlight, &queued}) {
        ASSERT_TRUE(reply->error);
        EXPECT_EQ(reply->error->code, NSURLErrorCancelled);
    }
    // The place freed by cancelling the first request must not let the queued one go out.
    EXPECT_EQ(hits.load(), 1);
}

// Bytes that came back but are no HTTP reply libcurl can read are the server's bad response, not a
// transport failure: the server was reached.
TEST_F(HTTPSessionTest, BytesThatAreNoReadableReplyAreABadServerResponse)
{
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"another protocol", "SSH-2.0-OpenSSH_9.2\r\n\r\n"},
        {"a garbled status", "HTTP/1.1 2x0 OK\r\nContent-Length: 2\r\n\r\n{}"},
        {"a body that claims gzip", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 2\r\n\r\n{}"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        RawHTTPStub stub([bytes](const std::string&) {
            return RawHTTPStub::Answer{bytes, RawHTTPStub::Then::Close, ""};
        });
        const Reply reply = fetch(to("GET", stub.url("/x")));
        ASSERT_TRUE(reply.error);
        EXPECT_EQ(reply.error->domain, NSURLErrorDomain);
        EXPECT_EQ(reply.error->code, NSURLErrorBadServerResponse);
    }
}

// A reply whose first header line continues a header that is not there (a folded line right after
// the status line, after an interim reply or not) reads as an answer or an error; the headers of an
// earlier request made with the same session are gone by then and never consulted.
TEST_F(HTTPSessionTest, AFoldedFirstHeaderLineAfterAnEarlierReplyIsHarmless)
{
    const std::string continues = "HTTP/1.1 100 Continue\r\n\r\n";
    for (const std::string& folded :
         std::vector<std::string>{"HTTP/1.1 200 OK\r\n \tfolded\r\nContent-Length: 2\r\n\r\n{}",
                                  continues + "HTTP/1.1 200 OK\r\n \tfolded\r\nContent-Length: 2\r\n\r\n{}",
                                  continues + "HTTP/1.1 200K\n \rOContent-Type: application/json\r\n"
                                              "Content-Length: 2\r\n\r\n{}"}) {
        SCOPED_TRACE(folded);
        RawHTTPStub stub([folded](const std::string& line) {
            if (RawHTTPStub::pathOf(line) == "/first")
                return RawHTTPStub::Answer{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", RawHTTPStub::Then::Close,
                                           ""};
            return RawHTTPStub::Answer{folded, RawHTTPStub::Then::Close, ""};
        });
        // Gives the session an ordinary reply with a header first; that header is what a folded
        // line could wrongly be joined to in the next request.
        EXPECT_FALSE(fetch(to("GET", stub.url("/first"))).error);
        auto post = to("POST", stub.url("/folded"));
        post.body = "a=1";
        const Reply reply = fetch(post);
        // Either outcome will do, as the reply is malformed. What fails is a success with any
        // other body.
        EXPECT_TRUE(reply.error || reply.body == "{}");
        EXPECT_FALSE(fetch(to("GET", stub.url("/first"))).error);
    }
}

// A request that changes something goes out once: when its connection is lost after the server
// took it, the caller hears of the lost connection and nothing is sent again.
TEST_F(HTTPSessionTest, ARequestThatChangesSomethingIsNeverSentTwice)
{
    // The connection can be lost by a reset or by an orderly close with no reply. A client notices
    // the two in different ways, but the caller must hear the same error.
    for (const auto then : {RawHTTPStub::Then::Reset, RawHTTPStub::Then::Close}) {
        SCOPED_TRACE(then == RawHTTPStub::Then::Reset ? "reset" : "closed");
        RawHTTPStub stub([then](const std::string& line) {
            if (line.rfind("POST", 0) == 0)
                return RawHTTPStub::Answer{"", then, ""};
            return RawHTTPStub::Answer{RawHTTPStub::reply(RawHTTPStub::pathOf(line)), RawHTTPStub::Then::Keep, ""};
        });
        // The order must go out on a reused connection, because that is where libcurl may by
        // itself repeat a request on a new connection when the old one dies without an answer.
        EXPECT_FALSE(fetch(to("GET", stub.url("/warm"))).error); // leaves a kept-alive connection
        auto order = to("POST", stub.url("/order"));
        order.body = "product=7";
        const Reply placed = fetch(order);

        const auto requests = stub.requests();
        // Counted at the server, because a request sent twice would still end in a single
        // completion and go unnoticed on this side.
        EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                                [](const RawHTTPStub::Request& r) { return r.line.rfind("POST", 0) == 0; }),
                  1);
        ASSERT_TRUE(placed.error);
        EXPECT_EQ(placed.error->code, NSURLErrorNetworkConnectionLost);
        EXPECT_EQ(placed.error->localizedDescription, "网络连接已中断。");
        EXPECT_FALSE(placed.response);
        // The session goes on working.
        EXPECT_EQ(fetch(to("GET", stub.url("/after"))).body, "/after");
    }
}

// Requests of every method, those that change something included, go one after another over the
// one kept-alive connection, not a new connection each.
TEST_F(HTTPSessionTest, RequestsOfEveryMethodShareTheKeptConnection)
{
    // The body of each answer is the path that was asked for, so comparing bodies shows whether a
    // request got its own reply.
    RawHTTPStub stub([](const std::string& line) {
        return RawHTTPStub::Answer{RawHTTPStub::reply(RawHTTPStub::pathOf(line)), RawHTTPStub::Then::Keep, ""};
    });
    for (const std::string method : {"GET", "POST", "POST", "PUT", "DELETE", "GET"}) {
        auto request = to(method, stub.url("/" + method));
        request.body = method == "GET" || method == "DELETE" ? "" : "n=1";
        EXPECT_EQ(fetch(request).body, "/" + method);
    }
    const auto requests = stub.requests();
    ASSERT_EQ(requests.size(), 6u);
    // Connections are numbered from 1, so a request that opened a connection of its own would show
    // 2 or more.
    for (const auto& request : requests)
        EXPECT_EQ(request.connection, 1) << request.line;
}

// Replies are told apart only by their order on a connection: a connection that brought a reply
// nobody asked for is closed, and the next request goes out on a new one and gets its own reply.
TEST_F(HTTPSessionTest, AReplyGivenTwiceNeverAnswersTheNextRequest)
{
    for (const bool arrivesLater : {false, true}) {
        SCOPED_TRACE(arrivesLater ? "second answer after a pause" : "second answer in the same write");
        RawHTTPStub stub([arrivesLater](const std::string& line) {
            const std::string path = RawHTTPStub::pathOf(line);
            RawHTTPStub::Answer answer{RawHTTPStub::reply(path), RawHTTPStub::Then::Keep, ""};
            // Only this path gets a second reply. Added to `bytes` it leaves together with the
            // first; added to `later` it follows after a pause, when the connection may already be
            // idle.
            if (path == "/unpaid")
                (arrivesLater ? answer.later : answer.bytes) += RawHTTPStub::reply("/unpaid again");
            return answer;
        });
        EXPECT_EQ(fetch(to("GET", stub.url("/unpaid"))).body, "/unpaid");
        // Without this wait the next request could go out before the stray reply had been written,
        // and the case under test would not arise.
        ASSERT_TRUE(waitFor([&] { return stub.answersWritten() == 1; })) << "the second answer has arrived";
        const Reply paid = fetch(to("GET", stub.url("/paid")));
        EXPECT_FALSE(paid.error);
        // A session that kept the connection would read the waiting bytes as the answer and give
        // "/unpaid again" here.
        EXPECT_EQ(paid.body, "/paid");
        ASSERT_EQ(stub.requests().size(), 2u);
        EXPECT_EQ(stub.requests()[1].connection, 2);
        // A clean connection is still kept alive and reused.
        EXPECT_EQ(fetch(to("GET", stub.url("/third"))).body, "/third");
        EXPECT_EQ(stub.requests().back().connection, 2);
    }
}

// A GET whose kept-alive connection the server closed meanwhile simply goes out on a new one.
TEST_F(HTTPSessionTest, AGetOnAConnectionClosedMeanwhileGoesOutAgain)
{
    RawHTTPStub stub([](const std::string& line) {
        return RawHTTPStub::Answer{RawHTTPStub::reply(RawHTTPStub::pathOf(line)), RawHTTPStub::Then::Close, ""};
    });
    EXPECT_EQ(fetch(to("GET", stub.url("/first"))).body, "/first");
    // The next request must find the connection already closed. Sent sooner, it could race with
    // the close and test something else.
    ASSERT_TRUE(waitFor([&] { return stub.connectionsClosed() == 1; }));
    const Reply again = fetch(to("GET", stub.url("/second")));
    EXPECT_FALSE(again.error);
    EXPECT_EQ(again.body, "/second");
}

// What is read is bounded, counted after decompression; past the request's maximum the transfer
// fails and hands over no body. (Octet streams, which the stub server never compresses itself.)
TEST_F(HTTPSessionTest, RepliesPastTheirMaximumFail)
{
    // One byte over the default maximum, the smallest body that has to fail.
    const std::string large(NSURLRequest::kDefaultMaximumResponseSize + 1, 'x');
    // 64 MiB of zeros shrink to less than 1 MiB, as asserted below, so a limit that counted the
    // bytes on the wire would let this reply through.
    const std::string bomb = gzipped(std::string(size_t{64} << 20, '\0'));
    const std::string fits = std::string(1 << 20, 'a');
    const std::string fitsGzipped = gzipped(fits);
    server.Get("/large", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(large, "application/octet-stream");
    });
    server.Get("/chunked", [&](const httplib::Request&, httplib::Response& res) {
        // A chunked reply announces no length, so the maximum has to be enforced while the body is
        // being read and cannot rest on a Content-Length header.
        res.set_chunked_content_provider("application/octet-stream", [&](size_t offset, httplib::DataSink& sink) {
            if (offset >= large.size())
                sink.done();
            else
                sink.write(large.data() + offset, std::min<size_t>(64 << 10, large.size() - offset));
            return true;
        });
    });
    server.Get("/bomb", [&](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Encoding", "gzip");
        res.set_content(bomb, "application/octet-stream");
    });
    server.Get("/gzip", [&](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Encoding", "gzip");
        res.set_content(fitsGzipped, "application/octet-stream");
    });
    ASSERT_LT(bomb.size(), size_t{1} << 20);

    struct Case {
        const char* path;
        int64_t maximum;
        bool fails;
        size_t bodySize;
    } cases[] = {
        {"/large", NSURLRequest::kDefaultMaximumResponseSize, true, 0},
        {"/chunked", NSURLRequest::kDefaultMaximumResponseSize, true, 0},
        {"/bomb", NSURLRequest::kDefaultMaximumResponseSize, true, 0},
        {"/gzip", NSURLRequest::kDefaultMaximumResponseSize, false, fits.size()},
        {"/gzip", 1000, true, 0},
        {"/large", NSURLRequest::kDefaultMaximumResponseSize * 2, false, large.size()}, // a download's own maximum
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " within " + std::to_string(c.maximum));
        auto get = request("GET", c.path);
        get.maximumResponseSize = c.maximum;
        const Reply reply = fetch(get);
        // Checked for failures too, where the expected size is 0: a body cut off at the maximum
        // must not be handed over as if it were whole.
        EXPECT_EQ(reply.body.size(), c.bodySize);
        if (!c.fails) {
            EXPECT_FALSE(reply.error);
            continue;
        }
        ASSERT_TRUE(reply.error);
        EXPECT_EQ(reply.error->code, NSURLErrorDataLengthExceedsMaximum);
        EXPECT_EQ(reply.error->localizedDescription, "资源超过了最大大小。");
    }
}

// A redirect is followed only on the server that was asked: to another port or host it ends as the
// redirect's status, and the other address receives nothing (not the session header, not the body).
TEST_F(HTTPSessionTest, RedirectsLeaveNotTheServerThatWasAsked)
{
    StubServer elsewhere;
    const std::string elsewhereURL = elsewhere.url("/taken");
    // The fixture's own server under its other name. The request would succeed if it were
    // followed, so refusing it shows that host names are compared as written.
    const std::string otherHost = "http://localhost:" + std::to_string(port) + "/landed";
    server.Post("/landed", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("landed:" + req.body, "text/plain");
    });
    server.Post(R"(/moved/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
        // The digits in the path choose the target: "/moved/2" is sent to "/landed". An unlisted
        // number would make at() throw.
        const std::map<std::string, std::string> targets = {
            {"1", elsewhereURL},
            {"2", "/landed"},
            {"3", "//127.0.0.1:" + std::to_string(elsewhere.port()) + "/x"},
            {"4", otherHost},
            {"5", url("/landed")}};
        // 307 obliges the client to repeat the method and the body, so a redirect that is followed
        // arrives as a POST and answers "landed:sign=abc". After a 302 many clients would switch
        // to GET, which has no handler here.
        res.status = 307;
        res.set_header("Location", targets.at(req.matches[1].str()));
    });

    struct Case {
        const char* path;
        bool followed;
    } cases[] = {
        {"/moved/1", false}, // another port
        {"/moved/2", true},  // a path on the same server
        {"/moved/3", false}, // another port without a scheme
        {"/moved/4", false}, // another host name for the same machine
        {"/moved/5", true},  // the same server written out whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto post = request("POST", c.path);
        post.body = "sign=abc";
        post.setValue("0/7/session", "x-travonix-req");
        const Reply reply = fetch(post);
        if (c.followed) {
            EXPECT_FALSE(reply.error);
            EXPECT_EQ(reply.body, "landed:sign=abc");
            continue;
        }
        ASSERT_TRUE(reply.error);
        EXPECT_EQ(reply.error->code, NSURLErrorBadServerResponse);
        EXPECT_EQ(reply.error->localizedDescription, "Request failed: temporarily redirected (307)");
        ASSERT_TRUE(reply.response);
        EXPECT_EQ(reply.response->statusCode, 307);
        EXPECT_TRUE(reply.body.empty());
    }
    // Checked once, after all the cases: targets 1 and 3 point to this server. Target 4 leads back
    // to the fixture's server, so its refusal shows in the 307 status instead.
    EXPECT_TRUE(elsewhere.received().empty());
}
