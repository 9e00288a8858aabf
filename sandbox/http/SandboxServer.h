#pragma once

#include "SandboxCalls.h"
#include "SandboxHTTP.h"
#include "SandboxModule.h"
#include "SandboxReply.h"
#include "SandboxRequest.h"
#include "SandboxRequestContext.h"
#include "SandboxRequestLog.h"
#include "SandboxRoutes.h"
#include "SandboxSessionUses.h"
#include "SandboxState.h"
#include "SandboxStateLock.h"
#include "SandboxStateQueue.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

class SandboxListener;

// The stand-in server on GNU libmicrohttpd (see SandboxHTTP.h), its requests and replies in
// cpp-httplib's types. Modules (see SandboxModule.h) add signed endpoints (checked against the shared
// secrets of both request cores, answered in the reply envelope) and plain routes; uploads go to
// "/travonix/UploadServlet", uploaded files are served under "/travonix/upload/...", pictures from the
// data folder's "pictures" (and web pages from its "web") under "/travonixweb/...".
class SandboxServer {
public:
    struct Options {
        std::string host = "127.0.0.1";
        int port = 0;                      // 0 picks a free port
        std::string resourcesDir;          // the application bundle (secrets, URL-key table); empty: the main bundle
        std::string dataDir;               // sample data; empty: the sandbox's own data folder
        SandboxHTTP::Settings connections; // threads, time-outs, connection and memory limits
        // A socket already bound to `host` and listening, served in place of binding `port`: the
        // server takes it over (closes it) once it starts. -1 for none.
        int listeningSocket = -1;
        // Where the state is kept across restarts (see SandboxStoreFile::open); null keeps it in
        // memory alone, lost when the server goes.
        std::shared_ptr<SandboxStoreFile> store;
    };
    using SignedHandler = SandboxCalls::SignedHandler;
    using PlainHandler = SandboxCalls::PlainHandler;
    using SampleDataHandler = SandboxCalls::SampleDataHandler;
    using ReaderHandler = SandboxCalls::ReaderHandler;
    using StagedHandler = SandboxCalls::StagedHandler;

    SandboxServer();
    explicit SandboxServer(Options options);
    ~SandboxServer();
    SandboxServer(const SandboxServer&) = delete;
    SandboxServer& operator=(const SandboxServer&) = delete;

    // Adds a module: its routes now, its seed when the server starts (at once when it runs already).
    void addModule(SandboxModule module);

    // A signed endpoint at a path below "/travonix" (for POST and GET). May be added at any time.
    void addSignedEndpoint(const std::string& path, SignedHandler handler);
    // The same at the path that the bundle's URL-key table gives for `urlKey`.
    void addSignedEndpointForKey(const std::string& urlKey, SignedHandler handler);
    // The same for a handler that does what needs no state before the state is taken.
    void addSignedEndpoint(const std::string& path, StagedHandler handler);
    void addSignedEndpointForKey(const std::string& urlKey, StagedHandler handler);
    // A signed endpoint that only reads what is committed (see readCommitted): it waits neither for
    // a writer nor for the store file's write lock, and its handler cannot change the state.
    void addReaderEndpoint(const std::string& path, ReaderHandler handler);
    void addReaderEndpointForKey(const std::string& urlKey, ReaderHandler handler);
    // A signed endpoint whose answer reads only the sample data: its handler runs without the
    // state's lock, beside other handlers.
    void addSampleDataEndpointForKey(const std::string& urlKey, SampleDataHandler handler);
    // An endpoint at a path below "/travonix" (POST) for callers that do not sign as the application
    // does, such as a payment provider's notice: the handler checks what it receives itself, with the
    // state held as for signed handlers. May be added at any time.
    void addPlainEndpoint(const std::string& path, PlainHandler handler);
    // The path of a URL key in the bundle's URL-key table (empty when it has none).
    std::string pathForKey(const std::string& urlKey) const;
    // The application bundle the server reads its settings from.
    const std::string& resourcesDirectory() const { return m_options.resourcesDir; }
    // The server's one routing table, for plain routes (web pages, downloads, doors of other services).
    SandboxRoutes& http() { return m_http; }
    // The calls below "/travonix/", and the requests that reached the server.
    SandboxCalls& calls() { return m_calls; }
    SandboxRequestLog& requestLog() { return m_requestLog; }
    // The sample data alone, which needs no lock.
    const SandboxSampleData& sampleData() const { return m_state.sampleData(); }

    // Binds and serves on a background thread; false when the address cannot be bound. A kept
    // store's rows are read behind (see storeFailure()). Throws SandboxStoreError when the seeds
    // of a new store cannot be written.
    bool start();
    // Binds now, then seeds and begins to serve on a background thread, so that the caller goes on
    // while the sample data loads: connections made meanwhile wait in the listening queue and are
    // answered once it has loaded. Add no module after it.
    bool startInBackground();
    void stop();
    bool isRunning() const { return m_running; }
    int port() const { return m_port; }
    const std::string& host() const { return m_options.host; }
    std::string baseURL() const; // "http://<host>:<port>"

    // Runs `block` with the state held alone (no other block runs) for its change in memory, hands
    // what it changed to the store file's committer (when the state is kept in one), lets the state
    // go, and returns once the change is written, in one transaction with the changes of other
    // requests made meanwhile: a change the file cannot keep throws SandboxStoreError and the
    // stores it changed are read again, and what a block that throws changed is undone, so that no
    // reply reports as done what a restart would not find.
    template <class F> auto withState(F&& block) { return changing(nullptr, std::forward<F>(block)); }
    // The same for a request the server answers: the wait is its reply's. The reply is set aside
    // until every change of the request is written (or answers 503 when one cannot be), and the
    // connection's thread serves others meanwhile; should a change the request made before have
    // failed already, this throws as waiting for it would have.
    template <class F> auto withState(SandboxRequestContext& context, F&& block)
    {
        return changing(&context, std::forward<F>(block));
    }

    // Answers a request whose handler needs the state alone: `held` (which changes it through
    // withState(context, ...)) runs at once when the state is free and no request set aside waits
    // for it, and `answer` then writes the reply. Else the request is set aside, in turn behind those
    // before it, and its polling thread serves its other connections: `held` runs once the state is
    // free, and `answer` once its changes are written.
    void answerHoldingState(SandboxRequestContext& context, httplib::Response& response,
                            SandboxRequestContext::Held held, SandboxRequestContext::Answer answer);

    // Runs `block` with the state held alone, as withState does, for a change that nothing answered
    // depends on (a session's use noted): neither the caller nor the reply waits for it to be written.
    template <class F> auto withStateUnawaited(F&& block)
    {
        waitForStores();
        uint64_t ticket = 0;
        std::optional<std::remove_cvref_t<std::invoke_result_t<F&, SandboxState&>>> result;
        std::unique_lock lock(m_stateLock);
        changeState([&] { result.emplace(block(m_state)); }, ticket, nullptr);
        return std::move(*result);
    }

    // Notes a session's use that is due (see SandboxSessionUses): now, with the uses waiting, when the
    // state is free at once; else by the next block that holds it alone. Nothing waits for it.
    void noteSessionUse(const std::string& userId, const std::string& sessionId);

    // Runs `block` with a view of what is committed (SandboxReadView). With a store file it reads
    // in one read transaction of a connection of its own, beside the writers, and takes "today" as
    // the last change of the state left it: it never takes the state's lock, and so waits neither
    // for a writer (nor for one undoing a change) nor for the file's write lock, whoever holds it.
    // In memory alone it reads the stores with the state's lock held shared.
    template <class F> auto readCommitted(F&& block)
    {
        if (SandboxReadPool* pool = m_state.readPool()) {
            std::string error;
            auto lease = pool->lease(error);
            if (!lease)
                throw SandboxStoreError("the sandbox store in " + m_state.storeFolder() + " cannot be read: " + error);
            const SandboxReadView view(m_state, &*lease, clock());
            return block(view);
        }
        std::shared_lock lock(m_stateLock);
        const SandboxReadView view(m_state, nullptr, std::as_const(m_state).clock());
        return block(view);
    }

    // The server's clock ("today") as the last change of the state left it; taken without the
    // state's lock.
    SandboxClock clock() const;
    // The bytes of an uploaded file by its path ("upload/..."), as committed (see readCommitted),
    // one copy shared by every reply that serves them; null when there is none.
    std::shared_ptr<const std::string> uploadedFile(const std::string& path);

    // Why the kept stores cannot be used, found while they were read after the start; empty while
    // none failed. A block that needs the state alone then throws it as a SandboxStoreError.
    std::string storeFailure() const;

    std::vector<SandboxRecord> receivedRequests() const;
    void clearReceivedRequests();

    // The reply-header result code and text of a request whose signature does not hold.
    static constexpr long kBadSignatureCode = 1001;
    static constexpr const char* kBadSignatureText = "签名校验失败";
    // A signed request whose "requestTime" is further than this from the server's clock, or whose
    // signature was seen within it from the same client, is refused with the bad-signature code and
    // kStaleRequestText.
    static constexpr double kRequestWindowSeconds = SandboxReplayWindow::kSeconds;
    static constexpr const char* kStaleRequestText = "请求已过期，请重试";
    // Connections closed because their request headers came too slowly.
    size_t expiredConnections() const;
    // Requests set aside until the state is free, not yet run (tests).
    size_t requestsWaitingForState() const { return m_stateQueue.waiting(); }

    // Code (HTTP status and reply header) and text of a request whose texts are not valid UTF-8.
    static constexpr long kBadRequestCode = 400;
    static constexpr const char* kBadTextText = "请求参数不是有效的 UTF-8 文本";

    // An upload's body longer than SandboxUploadRoutes::kMaxBodyBytes (a file at its limit with its
    // form), and any other request's body longer than the connections' buffered body, is refused
    // (413) from its Content-Length, before it is read; so is a body of no stated length (411). A
    // form (application/x-www-form-urlencoded) may hold at most kMaxFormBytes. The upload's refusal
    // carries the reason its file is refused (SandboxUploadRoutes::tooLargeText), each other one
    // kBodyTooLongText, in the reply envelope.
    static constexpr size_t kMaxFormBytes = 8192;
    static constexpr const char* kBodyTooLongText = "请求内容过长";
    static constexpr size_t kMaxRecords = SandboxRequestLog::kMaxRecords;
    static constexpr size_t kMaxRecordedBodyBytes = SandboxRequestLog::kMaxRecordedBodyBytes;

private:
    void installRoutes();
    bool bind();
    // Fills the state from the store file, when one is kept.
    void attachStore();
    // Runs `block` with the state held alone, as withState says; the wait is the reply's of the
    // request of `context`, when there is one.
    template <class F> auto changing(SandboxRequestContext* context, F&& block)
    {
        waitForStores();
        uint64_t ticket = 0;
        // A request's part set aside for the state runs with it held for it already.
        const bool held = context && context->holdsState();
        if constexpr (std::is_void_v<std::invoke_result_t<F&, SandboxState&>>) {
            {
                std::unique_lock lock(m_stateLock, std::defer_lock);
                if (!held)
                    lock.lock();
                changeState([&] { block(m_state); }, ticket, context);
            }
            settle(ticket, context);
        } else {
            std::optional<std::remove_cvref_t<std::invoke_result_t<F&, SandboxState&>>> result;
            {
                std::unique_lock lock(m_stateLock, std::defer_lock);
                if (!held)
                    lock.lock();
                changeState([&] { result.emplace(block(m_state)); }, ticket, context);
            }
            settle(ticket, context);
            return std::move(*result);
        }
    }
    // Answers a request that has arrived whole from its route; a handler that fails answers 500.
    // What its reply waits for (the last change it made or saw handed over, or the state, for a
    // request set aside) is left to do later.
    SandboxHTTP::Later serve(httplib::Request& request, httplib::Response& response);
    // Runs `answer`, which writes the reply: one that throws answers 503 (a store's failure) or 500.
    static void answerGuarded(httplib::Response& response, const std::function<void()>& answer);
    // The reply of a request answered, once every change it waits for is written: 503 when one failed.
    void finishWhenWritten(const std::vector<uint64_t>& tickets, httplib::Response& reply);
    // A kept store that cannot be read or written, said as such in the reply.
    static void refuseForStore(httplib::Response& response, const std::string& failure);
    void seedModules();
    // Reads the kept stores on a thread of its own, each placed in the state as soon as it is read:
    // a request that needs only stores placed already is answered at once; one that needs the
    // state alone waits until all are read (so that nothing is written over a store that cannot be
    // read).
    void readStoresBehind();
    void waitForStores();
    // With the state held alone: `change`, then its commit handed over (the ticket); undone when it
    // throws. A request's change (a context) is first checked as checkRequestCommits says.
    void changeState(const std::function<void()>& change, uint64_t& ticket, const SandboxRequestContext* context);
    // Waits for a commit handed over; when it failed, the stores are read again, and it throws.
    void awaitCommit(uint64_t ticket);
    // Waits for a commit, or leaves the wait to the reply of the request of `context`.
    void settle(uint64_t ticket, SandboxRequestContext* context);
    // With the state held alone, before a request changes it again: throws when a change it made
    // before could not be written, as waiting for that change would have. (A change of it still
    // waiting fails, should its group fail, with everything handed over after it.)
    void checkRequestCommits(const SandboxRequestContext& context) const;
    // With the state held: keeps a copy of its clock for clock().
    void noteClock();
    // The path of a URL key; empty, and said on stderr, when the table has none.
    std::string keyedPath(const std::string& urlKey) const;
    void addEndpoint(const std::string& path, SandboxCalls::Endpoint endpoint);

    Options m_options;
    SandboxRoutes m_http;
    SandboxRequestLog m_requestLog;
    SandboxCalls m_calls;
    std::unique_ptr<SandboxListener> m_listener;
    bool m_running = false;
    int m_port = 0;
    std::thread m_starting; // seeds and starts serving after startInBackground()
    nlohmann::json m_urlKeys;

    std::thread m_reading; // reads the kept stores after the start
    mutable std::mutex m_readMutex;
    std::condition_variable m_readWake;
    std::atomic<bool> m_storesRead{true};
    bool m_readingDone = true;
    std::string m_readFailure;
    SandboxStateLock m_stateLock; // held alone by a block that changes the state, shared by readers
    SandboxState m_state;
    SandboxSessionUses m_sessionUses; // noted by the next block holding the state alone
    mutable std::mutex m_clockMutex;
    SandboxClock m_clock;                  // the state's clock as the last block holding it left it
    std::vector<SandboxModule> m_unseeded; // modules whose seed waits for the start
    // The requests set aside until the state is free; last, so that it stops before what they reach.
    SandboxStateQueue m_stateQueue{m_stateLock};
};
