#include "NSURLSession.h"

#include "Dispatch.h"
#include "LazyLibrary.h"
#include "NSBundle.h"
#include "NSRunLoop.h"
#include "WakeWord.h"

#include <curl/curl.h>
#include <netinet/in.h>
#include <pthread.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>

namespace {

// The HTTP library's functions, loaded by the first session's worker thread rather than at start:
// the library and the many under it (TLS, compression, name lookup) load beside the first frame
// instead of before it.
struct CurlCalls : LazyFunctions {
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_free) free = nullptr;
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_cleanup) url_cleanup = nullptr;
    decltype(&curl_url_get) url_get = nullptr;
    decltype(&curl_url_set) url_set = nullptr;
};

void bindCurlCalls(CurlCalls& table, LazyLibrary& library)
{
    library.bind(table.easy_cleanup, "curl_easy_cleanup");
    library.bind(table.easy_getinfo, "curl_easy_getinfo");
    library.bind(table.easy_init, "curl_easy_init");
    library.bind(table.easy_setopt, "curl_easy_setopt");
    library.bind(table.easy_strerror, "curl_easy_strerror");
    library.bind(table.free, "curl_free");
    library.bind(table.global_init, "curl_global_init");
    library.bind(table.multi_add_handle, "curl_multi_add_handle");
    library.bind(table.multi_cleanup, "curl_multi_cleanup");
    library.bind(table.multi_info_read, "curl_multi_info_read");
    library.bind(table.multi_init, "curl_multi_init");
    library.bind(table.multi_perform, "curl_multi_perform");
    library.bind(table.multi_poll, "curl_multi_poll");
    library.bind(table.multi_remove_handle, "curl_multi_remove_handle");
    library.bind(table.multi_wakeup, "curl_multi_wakeup");
    library.bind(table.url, "curl_url");
    library.bind(table.url_cleanup, "curl_url_cleanup");
    library.bind(table.url_get, "curl_url_get");
    library.bind(table.url_set, "curl_url_set");
}

const CurlCalls& curlCalls()
{
    return lazyFunctions<CurlCalls>(TRAVONIX_CURL_SONAME, bindCurlCalls);
}

constexpr long NSURLErrorCannotFindHost = -1003;
constexpr int DefaultMaxConcurrentOperationCount = 3;

class DataTask;

// What a session's tasks share with its worker thread. The worker owns the curl handles; other
// threads only queue tasks and wake it.
struct SessionState {
    std::mutex mutex;
    std::deque<std::shared_ptr<DataTask>> waiting; // resumed tasks in FIFO order
    int maxConcurrentOperationCount = DefaultMaxConcurrentOperationCount;
    bool stopped = false;
    bool workerEnded = false;
    CURLM* multi = nullptr; // set by the worker while it runs; used here only to wake it
    // Where the worker's end is awaited, and where a worker without the HTTP library sleeps.
    std::condition_variable changed;
    // Counts the changes the worker has to look at (tasks queued or cancelled, a stop, a new limit);
    // a worker with no transfer running sleeps on it.
    WakeWord changes;
    // Whether the worker sleeps, or is about to, in libcurl's poll. A worker that is awake looks at
    // every change before it sleeps, so only a sleeping one is woken through the multi handle.
    std::atomic<bool> workerPolling{false};

    // Counts a change and wakes a worker asleep in libcurl's poll. Call with `mutex` held, then
    // wakeSleepers() once it is released: the worker it wakes need not wait for the lock.
    void noteChange()
    {
        changes.count();
        if (multi && workerPolling.load())
            curlCalls().multi_wakeup(multi);
    }

    // Wakes a worker asleep on the changes, and whoever waits on `changed`. Call without `mutex`.
    void wakeSleepers()
    {
        changes.wake();
        changed.notify_all();
    }

    // Counts a change and wakes the worker wherever it sleeps. Call without `mutex`.
    void wakeWorker()
    {
        {
            std::lock_guard lock(mutex);
            noteChange();
        }
        wakeSleepers();
    }
};

// A task's result, built on the worker and handed to the main queue.
struct Outcome {
    std::string body;
    std::optional<NSHTTPURLResponse> response;
    std::optional<NSError> error;
    // What a reading task's reader made of the rest, once it has read it.
    std::shared_ptr<void> read;
    bool isRead = false;

    static Outcome failure(NSError error)
    {
        Outcome outcome;
        outcome.error = std::move(error);
        return outcome;
    }
};

NSError makeError(long code, const std::string& description, const std::string& url)
{
    NSError error = NSError::make(NSURLErrorDomain, code, description);
    error.userInfo["NSErrorFailingURLStringKey"] = url;
    return error;
}

Outcome cancelledOutcome(const std::string& url)
{
    return Outcome::failure(makeError(NSURLErrorCancelled, "已取消", url));
}

// Transfers of every session resumed and not yet finished.
std::atomic<int> g_transfersInFlight{0};

class DataTask : public NSURLSessionDataTask, public std::enable_shared_from_this<DataTask> {
public:
    // Runs on the main queue with the task's outcome.
    using Completion = std::function<void(Outcome& outcome)>;

    DataTask(NSURLRequest request, Completion completion, std::weak_ptr<SessionState> session,
             std::shared_ptr<const NSURLSession::Reader> reader = nullptr)
        : m_request(std::move(request)), m_completion(std::move(completion)), m_reader(std::move(reader)),
          m_session(std::move(session))
    {
    }

    void resume() override
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_state != State::Suspended || m_claimed)
                return;
            m_state = State::Running;
            m_counted = true;
            ++g_transfersInFlight;
        }
        auto session = m_session.lock();
        if (!session) {
            finish(cancelledOutcome(m_request.url));
            return;
        }
        std::unique_lock lock(session->mutex);
        if (session->stopped) {
            lock.unlock();
            finish(cancelledOutcome(m_request.url));
            return;
        }
        session->waiting.push_back(shared_from_this());
        session->noteChange();
        lock.unlock();
        session->wakeSleepers();
        scheduleTimeOut();
    }

    void cancel() override
    {
        if (!finish(cancelledOutcome(m_request.url), State::Canceling))
            return;
        // The worker drops the transfer on its next turn.
        if (auto session = m_session.lock())
            session->wakeWorker();
    }

    State state() const override
    {
        std::lock_guard lock(m_mutex);
        return m_state;
    }

    const NSURLRequest& originalRequest() const override { return m_request; }

    // Whether the task's completion has already been taken (finished or cancelled).
    bool isClaimed() const
    {
        std::lock_guard lock(m_mutex);
        return m_claimed;
    }

    // Hands the outcome of the task's transfer over: a reading task's reply is read on a background
    // queue first, and the task stays open to a cancellation meanwhile.
    void deliver(Outcome outcome)
    {
        auto reader = m_reader;
        if (!reader || isClaimed())
            return static_cast<void>(finish(std::move(outcome)));
        dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_HIGH),
                       [self = shared_from_this(), reader = std::move(reader), outcome = std::move(outcome)]() mutable {
                           if (self->isClaimed())
                               return;
                           read(*reader, outcome);
                           self->finish(std::move(outcome));
                       });
    }

    // Posts the completion with `outcome` to the main queue, unless it was already posted.
    // Returns whether this call posted it.
    bool finish(Outcome outcome, std::optional<State> state = std::nullopt)
    {
        Completion completion;
        std::shared_ptr<const NSURLSession::Reader> reader;
        bool counted = false;
        {
            std::lock_guard lock(m_mutex);
            if (m_claimed)
                return false;
            m_claimed = true;
            counted = m_counted;
            if (state)
                m_state = *state;
            completion = std::move(m_completion);
            m_completion = nullptr;
            reader = std::move(m_reader);
        }
        // A cancellation, a time-out or a stop: nothing to read but the error.
        if (reader && !outcome.isRead)
            read(*reader, outcome);
        reader = nullptr;
        auto self = shared_from_this();
        NSRunLoop::mainRunLoop().post(
            [self, completion = std::move(completion), outcome = std::move(outcome)]() mutable {
                NSRunLoop::TimerId timeOut = 0;
                {
                    std::lock_guard lock(self->m_mutex);
                    self->m_state = State::Completed;
                    timeOut = std::exchange(self->m_timeOut, 0);
                }
                if (timeOut) // the time-out would find nothing to do, and it holds the request
                    NSRunLoop::mainRunLoop().cancel(timeOut);
                if (completion)
                    completion(outcome);
                completion = nullptr; // the caller's captures go now, on the main thread
            });
        // Counted out only once the completion is on the main queue, so whoever sees nothing in
        // flight and turns the loop once more runs every completion.
        if (counted)
            --g_transfersInFlight;
        return true;
    }

private:
    static void read(const NSURLSession::Reader& reader, Outcome& outcome)
    {
        outcome.read = reader(std::move(outcome.body), outcome.response ? &*outcome.response : nullptr, outcome.error);
        outcome.body.clear();
        outcome.isRead = true;
    }

    // The time-out runs on the main run loop's clock (a manual clock in tests), from the start.
    void scheduleTimeOut()
    {
        const double interval = m_request.timeoutInterval;
        if (interval <= 0)
            return;
        NSRunLoop& loop = NSRunLoop::mainRunLoop();
        std::weak_ptr<DataTask> weak = shared_from_this();
        const NSRunLoop::TimerId timeOut = loop.schedule(loop.now() + std::min(interval, 1e6), [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            const std::string& url = self->m_request.url;
            if (!self->finish(Outcome::failure(makeError(NSURLErrorTimedOut, "请求超时。", url))))
                return;
            if (auto session = self->m_session.lock()) // the worker drops the transfer
                session->wakeWorker();
        });
        std::lock_guard lock(m_mutex);
        if (m_state != State::Completed) // else its completion has run and the time-out stays a no-op
            m_timeOut = timeOut;
    }

    const NSURLRequest m_request;
    mutable std::mutex m_mutex;
    State m_state = State::Suspended;
    bool m_claimed = false;
    bool m_counted = false; // resumed, so counted in flight until its completion is posted
    NSRunLoop::TimerId m_timeOut = 0;
    Completion m_completion;
    std::shared_ptr<const NSURLSession::Reader> m_reader; // a reading task's, until its outcome is read
    std::weak_ptr<SessionState> m_session;
};

// The local port of a socket, or 0 while it has none.
int localPortOf(curl_socket_t socket)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port)
                                         : ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

// The sockets of a session's connections, open or kept alive, with how many requests each has
// carried. Only the worker touches it, from libcurl's callbacks.
struct Connections {
    struct Socket {
        int requestsSent = 0;
        int localPort = 0; // asked of the system once: a connection keeps its port while it is open
    };
    std::map<curl_socket_t, Socket> sockets;

    curl_socket_t socketOnLocalPort(int port)
    {
        for (auto& [socket, known] : sockets) {
            if (known.localPort == 0)
                known.localPort = localPortOf(socket);
            if (known.localPort == port)
                return socket;
        }
        return CURL_SOCKET_BAD;
    }
};

curl_socket_t onOpenSocket(void* context, curlsocktype, curl_sockaddr* address)
{
    const curl_socket_t socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (socket != CURL_SOCKET_BAD)
        static_cast<Connections*>(context)->sockets[socket] = {};
    return socket;
}

int onCloseSocket(void* context, curl_socket_t socket)
{
    static_cast<Connections*>(context)->sockets.erase(socket);
    return ::close(socket);
}

struct Transfer;
size_t onBody(char* data, size_t size, size_t count, void* context);
size_t onHeader(char* data, size_t size, size_t count, void* context);
int onConnectionReady(void* context, char*, char*, int, int localPort);

// What a session keeps between transfers for one running transfer at a time: the header lines keep
// the room they grew, so a request allocates nothing for its headers. Each transfer gets a new curl
// handle, made with the options every request shares: a reused handle remembers the last header of
// its previous reply, and libcurl reads that header, freed by then, when the next reply's first
// header line is a continuation line. libcurl's callbacks reach the running transfer through it.
struct KeptHandle {
    CURL* easy = nullptr;
    Transfer* transfer = nullptr;
    std::vector<std::string> headerLines;
    std::vector<curl_slist> headerList; // handed to libcurl; its entries point into headerLines
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

// The kept handles, as many as may run at once: a kept handle keeps the buffers it grew, where a new
// one starts from nothing. The kept connections live in the multi handle whatever the curl handles.
// Only the worker touches it.
class EasyHandles {
public:
    explicit EasyHandles(Connections& connections) : m_connections(connections) {}
    EasyHandles(const EasyHandles&) = delete;
    EasyHandles& operator=(const EasyHandles&) = delete;
    ~EasyHandles() { clear(); }

    // A handle for the next transfer, with a new curl handle; its `easy` is null when libcurl could
    // not make one.
    std::unique_ptr<KeptHandle> take()
    {
        std::unique_ptr<KeptHandle> handle;
        if (!m_idle.empty()) {
            handle = std::move(m_idle.back());
            m_idle.pop_back();
        } else {
            handle = std::make_unique<KeptHandle>();
        }
        handle->easy = curlCalls().easy_init();
        if (handle->easy)
            setSharedOptions(*handle);
        return handle;
    }

    // Takes back a handle no multi handle holds: its curl handle goes, its buffers are kept.
    void give(std::unique_ptr<KeptHandle> handle)
    {
        if (handle->easy)
            curlCalls().easy_cleanup(handle->easy);
        if (m_idle.size() >= m_kept)
            return;
        handle->easy = nullptr;
        handle->transfer = nullptr;
        handle->errorBuffer[0] = '\0';
        m_idle.push_back(std::move(handle));
    }

    void setKept(size_t kept) { m_kept = kept; }

    void clear() { m_idle.clear(); }

private:
    // What every request of the session asks for alike.
    void setSharedOptions(KeptHandle& handle)
    {
        const CurlCalls& curl = curlCalls();
        CURL* easy = handle.easy;
        curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl.easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
        curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl.easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, handle.errorBuffer);
        curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
        curl.easy_setopt(easy, CURLOPT_WRITEDATA, &handle);
        curl.easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
        curl.easy_setopt(easy, CURLOPT_HEADERDATA, &handle);
        curl.easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket);
        curl.easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &m_connections);
        curl.easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, onCloseSocket);
        curl.easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, &m_connections);
        curl.easy_setopt(easy, CURLOPT_PREREQFUNCTION, onConnectionReady);
        curl.easy_setopt(easy, CURLOPT_PREREQDATA, &handle);
    }

    Connections& m_connections;
    std::vector<std::unique_ptr<KeptHandle>> m_idle;
    size_t m_kept = DefaultMaxConcurrentOperationCount;
};

// One running transfer: the task, its curl handle and what has arrived so far. Lives on the worker.
struct Transfer {
    std::shared_ptr<DataTask> task;
    Connections* connections = nullptr;
    EasyHandles* handles = nullptr; // where `handle` came from and goes back to
    std::unique_ptr<KeptHandle> handle;
    CURL* easy = nullptr; // the handle's
    std::string body;
    std::vector<std::pair<std::string, std::string>> responseHeaders;
    bool tooLarge = false;         // the body passed the request's maximum
    bool staleConnection = false;  // a kept-alive connection held bytes nobody asked for
    bool sentAgain = false;        // already moved once to a fresh connection
    bool requestSent = false;      // the request went out (perhaps on a connection lost since)
    bool awaitingReply = false;    // the request went out and no status line has come back yet
    bool lostAfterSending = false; // libcurl would have sent a request that changes something again
    long status = 0;               // the status of the reply whose headers are arriving
    long refusedRedirect = 0;      // the status of a redirect to another server, not followed

    ~Transfer()
    {
        if (handle)
            handles->give(std::move(handle));
    }
};

// Bodies arrive decompressed, so the limit holds for what a small compressed reply expands to.
size_t onBody(char* data, size_t size, size_t count, void* context)
{
    Transfer* transfer = static_cast<KeptHandle*>(context)->transfer;
    const size_t length = size * count;
    const auto limit =
        static_cast<uint64_t>(std::max<int64_t>(0, transfer->task->originalRequest().maximumResponseSize));
    if (transfer->body.size() + length > limit) {
        transfer->tooLarge = true;
        return 0; // libcurl ends the transfer
    }
    transfer->body.append(data, length);
    return length;
}

bool changesServerState(const std::string& method);

// Called once the connection for a request is ready, just before the request goes out. A reply
// can only be told from another by the order of requests on a connection, so a kept-alive
// connection that already holds bytes (a second answer to an earlier request, or the server's
// close) is refused: libcurl then closes it, and the request, not yet sent, moves to a fresh one.
// libcurl sends a request again on a new connection when the kept-alive one it went out on breaks
// before any reply; a request that may change something on the server is not sent again (the
// server may have acted on it), and the caller hears of the lost connection.
int onConnectionReady(void* context, char*, char*, int, int localPort)
{
    Transfer* transfer = static_cast<KeptHandle*>(context)->transfer;
    if (transfer->awaitingReply && changesServerState(transfer->task->originalRequest().method)) {
        transfer->lostAfterSending = true;
        return CURL_PREREQFUNC_ABORT;
    }
    transfer->awaitingReply = true;
    transfer->requestSent = true;
    const curl_socket_t socket = transfer->connections->socketOnLocalPort(localPort);
    if (socket == CURL_SOCKET_BAD)
        return CURL_PREREQFUNC_OK;
    // A fresh connection is not looked at: a TLS server may rightly speak first there.
    if (transfer->connections->sockets[socket].requestsSent++ == 0)
        return CURL_PREREQFUNC_OK;
    char byte = 0;
    if (recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) < 0)
        return CURL_PREREQFUNC_OK; // nothing waiting
    transfer->staleConnection = true;
    transfer->awaitingReply = false; // not sent
    transfer->requestSent = false;
    return CURL_PREREQFUNC_ABORT;
}

// Requests that may change something on the server: never sent twice.
bool changesServerState(const std::string& method)
{
    return method != "GET" && method != "HEAD" && method != "OPTIONS";
}

std::string_view trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

long statusOfLine(std::string_view line)
{
    const size_t space = line.find(' ');
    if (space == std::string_view::npos || line.size() < space + 4)
        return 0;
    long status = 0;
    for (size_t i = space + 1; i < space + 4; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return 0;
        status = status * 10 + (line[i] - '0');
    }
    return status;
}

// The scheme, host and port of `address` (relative to `base`), as libcurl would follow it; empty
// when it does not read as a URL.
std::string serverOf(const std::string& address, const char* base = nullptr)
{
    CURLU* url = curlCalls().url();
    if (!url)
        return {};
    std::string server;
    const bool parsed = (!base || curlCalls().url_set(url, CURLUPART_URL, base, 0) == CURLUE_OK) &&
                        curlCalls().url_set(url, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK;
    for (const CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
        char* text = nullptr;
        if (!parsed || curlCalls().url_get(url, part, &text, CURLU_DEFAULT_PORT) != CURLUE_OK || !text) {
            server.clear();
            break;
        }
        for (const char* c = text; *c; ++c)
            server += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        server += '\n';
        curlCalls().free(text);
    }
    curlCalls().url_cleanup(url);
    return server;
}

// Whether a redirect's `location` stays on the server the request was sent to (same scheme, host
// and port). The session and a signed body go to no other address.
bool sameServer(const Transfer& transfer, const std::string& location)
{
    const std::string& asked = transfer.task->originalRequest().url;
    char* current = nullptr;
    curlCalls().easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &current);
    const std::string target = serverOf(location, current ? current : asked.c_str());
    return !target.empty() && target == serverOf(asked);
}

size_t onHeader(char* data, size_t size, size_t count, void* context)
{
    Transfer* transfer = static_cast<KeptHandle*>(context)->transfer;
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        transfer->awaitingReply = false;
        transfer->responseHeaders.clear(); // a new status line (redirect, 100 Continue) starts over
        transfer->status = statusOfLine(line);
    } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
        const std::string_view name = trimmed(line.substr(0, colon));
        const std::string_view value = trimmed(line.substr(colon + 1));
        auto& [storedName, storedValue] = transfer->responseHeaders.emplace_back(name, value);
        const bool leaves = transfer->status >= 300 && transfer->status <= 399 &&
                            strcasecmp(storedName.c_str(), "Location") == 0 && !sameServer(*transfer, storedValue);
        if (leaves) {
            transfer->refusedRedirect = transfer->status;
            return 0; // libcurl ends the transfer before following
        }
    }
    return size * count;
}

// Header lines cannot carry line breaks: a value with one would smuggle in another header.
// Written into `line`, which keeps its room.
void writeHeaderLine(std::string& line, const std::string& name, const std::string& value)
{
    line.clear();
    const auto append = [&line](const std::string& text) {
        if (text.find('\r') == std::string::npos && text.find('\n') == std::string::npos) {
            line += text;
            return;
        }
        for (const char c : text) {
            if (c != '\r' && c != '\n')
                line += c;
        }
    };
    append(name);
    line += value.empty() ? ";" : ": ";
    append(value);
}

// A header the session adds to every request that does not set it, its line built once.
struct DefaultHeader {
    std::string name;
    std::string line;
};

std::vector<DefaultHeader> defaultHeaderLines(const std::vector<std::pair<std::string, std::string>>& headers)
{
    std::vector<DefaultHeader> lines;
    for (const auto& [name, value] : headers) {
        std::string line;
        writeHeaderLine(line, name, value);
        lines.push_back({name, std::move(line)});
    }
    return lines;
}

// libcurl asks a server to confirm before a body of this size or more (a round trip); ours are
// sent at once.
constexpr size_t kExpectContinueFrom = 1024;

// The request's header lines, then the session's defaults it does not set, into the handle's list.
void setHeaders(KeptHandle& handle, const NSURLRequest& request, const std::vector<DefaultHeader>& defaultHeaders,
                bool sendsBody)
{
    std::vector<std::string>& lines = handle.headerLines;
    size_t count = 0;
    const auto next = [&]() -> std::string& {
        if (count == lines.size())
            lines.emplace_back();
        return lines[count++];
    };
    for (const auto& [name, value] : request.headers)
        writeHeaderLine(next(), name, value);
    for (const auto& [name, line] : defaultHeaders) {
        if (!request.valueForHTTPHeaderField(name))
            next().assign(line);
    }
    if (sendsBody && request.body.size() >= kExpectContinueFrom)
        next().assign("Expect:"); // no 100-continue round trip
    handle.headerList.resize(count);
    for (size_t i = 0; i < count; ++i)
        handle.headerList[i] = {lines[i].data(), i + 1 < count ? &handle.headerList[i + 1] : nullptr};
    curlCalls().easy_setopt(handle.easy, CURLOPT_HTTPHEADER, count ? handle.headerList.data() : nullptr);
}

// The request's own options, on its new curl handle.
void configure(Transfer& transfer, const std::vector<DefaultHeader>& defaultHeaders)
{
    const CurlCalls& curl = curlCalls();
    const NSURLRequest& request = transfer.task->originalRequest();
    KeptHandle& handle = *transfer.handle;
    CURL* easy = transfer.easy;
    handle.transfer = &transfer;
    handle.errorBuffer[0] = '\0';
    curl.easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(std::max<int64_t>(0, request.maximumResponseSize)));

    const std::string& method = request.method;
    // POST and PUT always carry a body (perhaps empty); other methods only when they have one.
    const bool sendsBody = method == "POST" || method == "PUT" || method == "PATCH" ||
                           (!request.body.empty() && method != "GET" && method != "HEAD");
    if (sendsBody) {
        curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl.easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.c_str());
        curl.easy_setopt(easy, CURLOPT_POST, 1L);
    } else {
        curl.easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        if (method == "HEAD")
            curl.easy_setopt(easy, CURLOPT_NOBODY, 1L);
    }
    if (method != "GET" && method != "HEAD" && method != "POST")
        curl.easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    setHeaders(handle, request, defaultHeaders, sendsBody);
}

// Whether libcurl ended a transfer because what came back was no reply it could read: a status
// line of another protocol, or a body whose declared encoding is broken. Only once the request went
// out: before that the same codes mean an address libcurl does not take.
bool unreadableReply(CURLcode code, const Transfer& transfer)
{
    const bool unreadable =
        code == CURLE_WEIRD_SERVER_REPLY || code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_BAD_CONTENT_ENCODING;
    return unreadable && transfer.requestSent && !transfer.staleConnection && !transfer.lostAfterSending;
}

// The error of a transfer that ended with `code`, in the system's texts for the device language
// (Simplified Chinese).
NSError errorOfCode(CURLcode code, const std::string& url)
{
    switch (code) {
    case CURLE_FILESIZE_EXCEEDED:
        return makeError(NSURLErrorDataLengthExceedsMaximum, "资源超过了最大大小。", url);
    case CURLE_OPERATION_TIMEDOUT:
        return makeError(NSURLErrorTimedOut, "请求超时。", url);
    case CURLE_COULDNT_CONNECT:
        return makeError(NSURLErrorCannotConnectToHost, "未能连接到服务器。", url);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return makeError(NSURLErrorCannotFindHost, "未能找到使用指定主机名的服务器。", url);
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return makeError(NSURLErrorBadURL, "不支持的URL", url);
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return makeError(NSURLErrorNetworkConnectionLost, "网络连接已中断。", url);
    default:
        return makeError(NSURLErrorUnknown, "未知错误", url);
    }
}

// Transport failures: what libcurl said stays in the error's userInfo, for logs.
NSError transportError(CURLcode code, const Transfer& transfer)
{
    const std::string& url = transfer.task->originalRequest().url;
    if (transfer.tooLarge)
        code = CURLE_FILESIZE_EXCEEDED;
    else if (transfer.staleConnection || transfer.lostAfterSending)
        code = CURLE_RECV_ERROR;
    NSError error = unreadableReply(code, transfer)
                        ? makeError(NSURLErrorBadServerResponse, "服务器的响应无法读取。", url)
                        : errorOfCode(code, url);
    error.userInfo["curlCode"] = static_cast<int>(code);
    const char* said = transfer.handle->errorBuffer;
    error.userInfo["curlMessage"] = said[0] ? said : curlCalls().easy_strerror(code);
    return error;
}

Outcome outcomeOf(CURLcode code, Transfer& transfer)
{
    Outcome outcome;
    const bool refusedRedirect = transfer.refusedRedirect != 0;
    if (code != CURLE_OK && !refusedRedirect) {
        outcome.error = transportError(code, transfer);
        return outcome;
    }
    // A redirect to another server ends as its status, the way any reply outside 2xx does.
    NSHTTPURLResponse response;
    if (refusedRedirect)
        response.statusCode = transfer.refusedRedirect;
    else
        curlCalls().easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
    char* effectiveURL = nullptr;
    curlCalls().easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &effectiveURL);
    response.url = effectiveURL ? effectiveURL : transfer.task->originalRequest().url;
    response.headers = std::move(transfer.responseHeaders);
    if (response.statusCode < 200 || response.statusCode > 299) {
        NSError error =
            makeError(NSURLErrorBadServerResponse,
                      "Request failed: " + NSHTTPURLResponse::localizedStringForStatusCode(response.statusCode) + " (" +
                          std::to_string(response.statusCode) + ")",
                      response.url);
        error.userInfo["statusCode"] = response.statusCode;
        if (!refusedRedirect)
            error.userInfo[NSURLErrorFailingResponseDataKey] =
                nlohmann::json::binary(std::vector<std::uint8_t>(transfer.body.begin(), transfer.body.end()));
        outcome.error = std::move(error);
    }
    outcome.response = std::move(response);
    if (!refusedRedirect)
        outcome.body = std::move(transfer.body);
    return outcome;
}

// "Name/version (Linux)" from the bundle's Info.plist, as the phone names an application's requests.
std::string userAgent()
{
    const NSBundle& bundle = NSBundle::mainBundle();
    std::string name = bundle.objectForInfoDictionaryKey("CFBundleName");
    if (name.empty())
        name = program_invocation_short_name;
    std::string version = bundle.objectForInfoDictionaryKey("CFBundleShortVersionString");
    if (version.empty())
        version = bundle.objectForInfoDictionaryKey("CFBundleVersion");
    return version.empty() ? name + " (Linux)" : name + "/" + version + " (Linux)";
}

// A request refused before it went out, because its kept-alive connection held bytes nobody asked
// for, goes out once more on a new connection. Whether it was moved.
bool sendAgainOnFreshConnection(CURLM* multi, CURLcode code, Transfer& transfer)
{
    if (code != CURLE_ABORTED_BY_CALLBACK || !transfer.staleConnection || transfer.sentAgain)
        return false;
    curlCalls().multi_remove_handle(multi, transfer.easy);
    transfer.body.clear();
    transfer.responseHeaders.clear();
    transfer.staleConnection = false;
    transfer.sentAgain = true;
    curlCalls().easy_setopt(transfer.easy, CURLOPT_FRESH_CONNECT, 1L);
    if (curlCalls().multi_add_handle(multi, transfer.easy) == CURLM_OK)
        return true;
    transfer.staleConnection = true; // fails as a lost connection
    return false;
}

} // namespace

// The worker thread and the state it shares with the tasks.
class NSURLSession::Impl {
public:
    Impl()
        : m_defaultHeaders{{"Accept-Language", "zh-Hans-CN;q=1"}, {"User-Agent", userAgent()}},
          m_defaultHeaderLines(defaultHeaderLines(m_defaultHeaders))
    {
        m_worker = std::thread([this] {
            pthread_setname_np(pthread_self(), "travonix-http");
            run();
            std::lock_guard lock(m_state->mutex);
            m_state->workerEnded = true;
            m_state->changed.notify_all();
        });
        Live& live = Live::shared();
        std::lock_guard lock(live.mutex);
        live.sessions.insert(this);
    }

    ~Impl()
    {
        {
            Live& live = Live::shared();
            std::lock_guard lock(live.mutex);
            live.sessions.erase(this);
        }
        stop(std::nullopt);
    }

    // Ends the worker; what has not completed completes as cancelled. With a deadline (the process is
    // ending) a worker that has not ended by then is left running, so that exit never hangs.
    void stop(std::optional<std::chrono::steady_clock::time_point> deadline)
    {
        requestStop();
        std::unique_lock lock(m_state->mutex);
        const bool ended =
            !deadline || m_state->changed.wait_until(lock, *deadline, [this] { return m_state->workerEnded; });
        lock.unlock();
        if (!m_worker.joinable())
            return;
        ended ? m_worker.join() : m_worker.detach();
    }

    std::shared_ptr<SessionState> m_state = std::make_shared<SessionState>();
    const std::vector<std::pair<std::string, std::string>> m_defaultHeaders;
    const std::vector<DefaultHeader> m_defaultHeaderLines;

private:
    // The sessions whose workers run. Sessions that live for the process (never destroyed) have their
    // workers ended and joined when it exits, before the leak check looks at the threads, and within
    // a bound, so that a transfer in flight never holds up the exit.
    struct Live {
        std::mutex mutex;
        std::set<Impl*> sessions;

        static Live& shared()
        {
            static Live* live = [] {
                auto* made = new Live(); // never freed: sessions may end after static destruction
                std::atexit([] { shared().stopAll(std::chrono::seconds(2)); });
                return made;
            }();
            return *live;
        }

        void stopAll(std::chrono::seconds bound)
        {
            std::lock_guard lock(mutex);
            for (Impl* session : sessions)
                session->requestStop();
            const auto deadline = std::chrono::steady_clock::now() + bound;
            for (Impl* session : sessions)
                session->stop(deadline);
            sessions.clear();
        }
    };

    void requestStop()
    {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->stopped = true;
            m_state->noteChange();
        }
        m_state->wakeSleepers();
    }

    void run();
    void failWithoutLibrary(const std::string& reason);
    std::vector<std::shared_ptr<DataTask>> takeStartable(size_t running, EasyHandles& handles, bool& stopped);
    void sleepUntilChanged(CURLM* multi, uint32_t seen, bool transfersRun);

    std::thread m_worker;
};

// The tasks that may start now, oldest first; `handles` learns how many may run at once.
std::vector<std::shared_ptr<DataTask>> NSURLSession::Impl::takeStartable(size_t running, EasyHandles& handles,
                                                                         bool& stopped)
{
    std::vector<std::shared_ptr<DataTask>> starting;
    std::lock_guard lock(m_state->mutex);
    stopped = m_state->stopped;
    if (stopped)
        return starting;
    const size_t limit = static_cast<size_t>(std::max(1, m_state->maxConcurrentOperationCount));
    handles.setKept(limit);
    while (!m_state->waiting.empty() && running + starting.size() < limit) {
        auto task = std::move(m_state->waiting.front());
        m_state->waiting.pop_front();
        if (!task->isClaimed()) // cancelled while it waited
            starting.push_back(std::move(task));
    }
    return starting;
}

void NSURLSession::Impl::failWithoutLibrary(const std::string& reason)
{
    std::fprintf(stderr, "travonix: no HTTP library, every request fails: %s\n", reason.c_str());
    while (true) {
        std::deque<std::shared_ptr<DataTask>> failing;
        {
            std::unique_lock lock(m_state->mutex);
            m_state->changed.wait(lock, [&] { return m_state->stopped || !m_state->waiting.empty(); });
            failing.swap(m_state->waiting);
            if (m_state->stopped) {
                for (auto& task : failing)
                    task->finish(cancelledOutcome(task->originalRequest().url));
                return;
            }
        }
        for (auto& task : failing)
            task->finish(Outcome::failure(
                makeError(NSURLErrorCannotConnectToHost, "未能连接到服务器。", task->originalRequest().url)));
    }
}

// Waits for a change to the session since `seen` and, while transfers run, for their sockets or a
// time-out of libcurl's. With no transfer running nothing but a change can need the worker: it
// sleeps on the session's count of changes, which a change wakes with one call, rather than in
// libcurl's poll, which a change wakes through a socket (a write, then the worker's poll and reads)
// and which ends each second. It does not stay awake for a next task: waiting awake costs more
// processor time than the one wake-up it may save.
void NSURLSession::Impl::sleepUntilChanged(CURLM* multi, uint32_t seen, bool transfersRun)
{
    SessionState& state = *m_state;
    if (!transfersRun) {
        state.changes.sleepWhileUnchanged(seen);
        return;
    }
    state.workerPolling.store(true);
    if (state.changes.seen() == seen)
        curlCalls().multi_poll(multi, nullptr, 0, 1000, nullptr);
    state.workerPolling.store(false);
}

void NSURLSession::Impl::run()
{
    // The library loads here, on the worker, so that the thread that starts the session never waits
    // for it.
    static std::once_flag curlReady;
    if (!curlCalls().complete)
        return failWithoutLibrary(curlCalls().error);
    std::call_once(curlReady, [] {
        curlCalls().global_init(CURL_GLOBAL_DEFAULT);
        // Handlers at exit run last registered first: this one, made after the library set up its
        // TLS library (which tears itself down at exit), ends the workers before that tear-down.
        std::atexit([] { Live::shared().stopAll(std::chrono::seconds(2)); });
    });
    Connections connections; // outlives the multi handle, whose clean-up closes the kept connections
    CURLM* multi = curlCalls().multi_init();
    {
        std::lock_guard lock(m_state->mutex);
        m_state->multi = multi;
    }
    EasyHandles handles(connections); // outlives the transfers, which give their handles back
    std::map<CURL*, std::unique_ptr<Transfer>> running;
    auto drop = [&](std::map<CURL*, std::unique_ptr<Transfer>>::iterator it) {
        curlCalls().multi_remove_handle(multi, it->first);
        return running.erase(it);
    };

    std::vector<std::pair<std::shared_ptr<DataTask>, Outcome>> finished;
    std::vector<std::map<CURL*, std::unique_ptr<Transfer>>::iterator> done; // of the finished
    for (;;) {
        // Read before the queue is looked at: a change after this point stops the worker's sleep.
        const uint32_t seen = m_state->changes.seen();
        bool stopped = false;
        auto starting = takeStartable(running.size(), handles, stopped);
        if (stopped)
            break;
        for (auto it = running.begin(); it != running.end();)
            it = it->second->task->isClaimed() ? drop(it) : std::next(it);
        for (auto& task : starting) {
            auto transfer = std::make_unique<Transfer>();
            transfer->task = std::move(task);
            transfer->connections = &connections;
            transfer->handles = &handles;
            transfer->handle = handles.take();
            transfer->easy = transfer->handle->easy;
            configure(*transfer, m_defaultHeaderLines);
            if (curlCalls().multi_add_handle(multi, transfer->easy) != CURLM_OK) {
                transfer->task->finish(Outcome::failure(transportError(CURLE_FAILED_INIT, *transfer)));
                continue;
            }
            CURL* easy = transfer->easy;
            running.emplace(easy, std::move(transfer));
        }

        int active = 0;
        curlCalls().multi_perform(multi, &active);
        int queued = 0;
        while (CURLMsg* message = curlCalls().multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            auto it = running.find(message->easy_handle);
            if (it == running.end())
                continue;
            if (sendAgainOnFreshConnection(multi, message->data.result, *it->second))
                continue;
            finished.emplace_back(it->second->task, outcomeOf(message->data.result, *it->second));
            done.push_back(it);
        }
        // Completions go out first, and their transfers are put away while the main thread wakes
        // for them: the worker is free again long before a completion sends its next request.
        for (auto& [task, outcome] : finished)
            task->deliver(std::move(outcome));
        for (auto it : done)
            drop(it);
        done.clear();
        if (!finished.empty()) {
            finished.clear(); // the worker keeps no task past its completion
            continue;         // room for waiting tasks: start them before sleeping
        }
        sleepUntilChanged(multi, seen, !running.empty());
    }

    // Stopping: whatever has not completed completes as cancelled.
    std::deque<std::shared_ptr<DataTask>> waiting;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->multi = nullptr;
        waiting.swap(m_state->waiting);
    }
    for (auto& [easy, transfer] : running) {
        curlCalls().multi_remove_handle(multi, easy);
        transfer->task->finish(cancelledOutcome(transfer->task->originalRequest().url));
    }
    running.clear();
    handles.clear();
    for (auto& task : waiting)
        task->finish(cancelledOutcome(task->originalRequest().url));
    curlCalls().multi_cleanup(multi);
}

NSURLSession& NSURLSession::sharedSession()
{
    static NSURLSession* session = new NSURLSession(); // lives for the process
    return *session;
}

NSURLSession::NSURLSession() : m_impl(std::make_unique<Impl>()) {}

NSURLSession::~NSURLSession() = default;

std::shared_ptr<NSURLSessionDataTask> NSURLSession::dataTaskWithRequest(NSURLRequest request, Completion completion)
{
    return std::make_shared<DataTask>(
        std::move(request),
        [completion = std::move(completion)](Outcome& outcome) {
            if (completion)
                completion(outcome.body, outcome.response ? &*outcome.response : nullptr, outcome.error);
        },
        m_impl->m_state);
}

std::shared_ptr<NSURLSessionDataTask> NSURLSession::readingTask(NSURLRequest request, Reader read,
                                                                ReadCompletion completion)
{
    return std::make_shared<DataTask>(
        std::move(request),
        [completion = std::move(completion)](Outcome& outcome) {
            if (completion)
                completion(std::move(outcome.read));
        },
        m_impl->m_state, std::make_shared<const Reader>(std::move(read)));
}

int NSURLSession::maxConcurrentOperationCount() const
{
    std::lock_guard lock(m_impl->m_state->mutex);
    return m_impl->m_state->maxConcurrentOperationCount;
}

void NSURLSession::setMaxConcurrentOperationCount(int count)
{
    {
        std::lock_guard lock(m_impl->m_state->mutex);
        m_impl->m_state->maxConcurrentOperationCount = std::max(1, count);
        m_impl->m_state->noteChange();
    }
    m_impl->m_state->wakeSleepers();
}

int NSURLSession::transfersInFlight()
{
    return g_transfersInFlight;
}

std::vector<std::pair<std::string, std::string>> NSURLSession::defaultHeaders() const
{
    return m_impl->m_defaultHeaders;
}
