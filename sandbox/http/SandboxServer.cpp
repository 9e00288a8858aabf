/*
 * Ties the routes, the shared state and the connections of the sandbox server together. The
 * listener hands each request to serve(), which routes it and, when its reply depends on changes
 * or on the state, returns the rest as work to do later. Changes go through changeState() under
 * m_stateLock, which yields a ticket for the commit; the reply goes out once its tickets are
 * settled. Starting binds first, then attaches the store, seeds or reads it, and only then serves,
 * because the later steps need the real port and the seeded state.
 */
#include "SandboxServer.h"

#include "SandboxListener.h"
#include "SandboxSignatures.h"
#include "SandboxUploadRoutes.h"

#include "NSBundle.h"
#include "PropertyList.h"

#include <cstdio>
#include <utility>

#ifndef TRAVONIX_SANDBOX_DATA
// A relative path, so without a definition from the build the data is looked for below the working
// directory.
#define TRAVONIX_SANDBOX_DATA "sandbox/data"
#endif

namespace {

// Joined directly to an endpoint's path, which must therefore begin with "/": "/a/b" is served at
// "/travonix/a/b".
constexpr const char* kRoot = "/travonix";

// The options with their folders named: the sandbox's own data, the main bundle.
SandboxServer::Options withDefaults(SandboxServer::Options options)
{
    if (options.dataDir.empty())
        options.dataDir = TRAVONIX_SANDBOX_DATA;
    if (options.resourcesDir.empty())
        options.resourcesDir = NSBundle::mainBundle().bundlePath();
    return options;
}

// The bundle's shared secrets, which sign requests.
SandboxSignatures signaturesOf(const std::string& resourcesDir)
{
    // A missing or unreadable file counts as an empty table, so the server still starts and the
    // lack shows only in the message below.
    SandboxSignatures signatures(
        PropertyList::readFile(resourcesDir + "/secrets.plist").value_or(nlohmann::json::object()));
    if (!signatures.hasSecrets())
        std::fprintf(stderr, "travonix-sandbox: no secrets.plist in %s; every signed request will be refused\n",
                     resourcesDir.c_str());
    return signatures;
}

} // namespace

SandboxServer::SandboxServer() : SandboxServer(Options{}) {}

// Members are initialized in the order they are declared, so m_options, with its folders filled
// in, must stay declared before m_calls and m_state, which are built from it.
SandboxServer::SandboxServer(Options options)
    : m_options(withDefaults(std::move(options))), m_calls(*this, signaturesOf(m_options.resourcesDir)),
      m_state(m_options.dataDir)
{
    m_urlKeys =
        PropertyList::readFile(m_options.resourcesDir + "/api_address.plist").value_or(nlohmann::json::object());
    installRoutes();
}

SandboxServer::~SandboxServer()
{
    // stop() does nothing unless the server is running, yet a start that failed late may have left
    // the reading thread behind. Destroying a std::thread that is still joinable ends the process,
    // hence the join here as well.
    stop();
    if (m_reading.joinable())
        m_reading.join();
}

std::string SandboxServer::pathForKey(const std::string& urlKey) const
{
    // A table that is not an object, a missing key and a value that is not a string all give the
    // empty path.
    auto it = m_urlKeys.find(urlKey);
    return m_urlKeys.is_object() && it != m_urlKeys.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void SandboxServer::addModule(SandboxModule module)
{
    if (module.routes)
        module.routes(*this);
    if (!module.seed)
        return;
    m_unseeded.push_back(std::move(module));
    if (isRunning())
        seedModules();
}

void SandboxServer::attachStore()
{
    // The store is given the base URL, so this must follow bind(), which sets the port when the
    // options ask for a free one.
    if (m_options.store)
        withState([&](SandboxState& state) { state.attach(m_options.store, baseURL()); });
}

void SandboxServer::seedModules()
{
    // A kept store was seeded once, when it was new: its seeds are in its rows, read behind.
    if (m_options.store && !m_state.isNewStore()) {
        m_unseeded.clear();
        readStoresBehind();
        return;
    }
    // The seeds share one block and so one commit. The list is cleared after the loop, so a seed
    // that throws leaves the modules listed as unseeded.
    withState([&](SandboxState& state) {
        for (auto& module : m_unseeded)
            module.seed(state, baseURL());
        state.markAllChanged();
        m_unseeded.clear();
        // Readers find every store made (one not made yet waits for the state held alone).
        state.makeAllStores();
    });
}

void SandboxServer::readStoresBehind()
{
    // Assigning to a thread that is still joinable would end the process. stop() joins it, so a
    // later start can read again.
    if (m_reading.joinable())
        return;
    {
        // Reset before the thread exists, and before the listener starts, so that no request takes
        // the stores for read too early.
        std::lock_guard lock(m_readMutex);
        m_readingDone = false;
        m_storesRead = false;
    }
    m_reading = std::thread([this] {
        std::string failure;
        try {
            m_state.readStoresApart([this](const std::function<void()>& block) {
                // The state is held only for each block handed over, so requests can get in
                // between.
                std::unique_lock lock(m_stateLock);
                block();
            });
        } catch (const std::exception& error) {
            // An exception leaving the thread would end the process, so its text is kept for
            // waitForStores() to throw to those who need the state.
            failure = error.what();
        }
        std::lock_guard lock(m_readMutex);
        m_readingDone = true;
        m_readFailure = failure;
        // Stays false after a failure, which keeps waitForStores() off its short way out: each
        // later call finds the reading done and throws the same failure.
        m_storesRead = failure.empty();
        m_readWake.notify_all();
    });
}

void SandboxServer::waitForStores()
{
    if (m_storesRead)
        return;
    std::unique_lock lock(m_readMutex);
    m_readWake.wait(lock, [this] { return m_readingDone; });
    if (!m_readFailure.empty())
        throw SandboxStoreError(m_readFailure);
}

void SandboxServer::changeState(const std::function<void()>& change, uint64_t& ticket,
                                const SandboxRequestContext* context)
{
    // The caller holds the state alone. A failed commit is dealt with first, so that the new
    // change does not build on what was never written. Both this and the check below come before
    // the try block, since nothing has been changed yet that would need undoing.
    m_state.recoverFailedCommit();
    if (context)
        checkRequestCommits(*context);
    try {
        // Session uses noted while the state was busy go into the same commit as this change.
        m_sessionUses.noteAll(m_state);
        change();
        ticket = m_state.commit();
    } catch (...) {
        m_state.rollback();
        // The rollback may have moved the clock back too, so the copy is renewed on this path as
        // well.
        noteClock();
        throw;
    }
    noteClock();
}

void SandboxServer::noteSessionUse(const std::string& userId, const std::string& sessionId)
{
    // Added before the lock is tried: when the state is busy, the use is already waiting for the
    // next changeState() to take it along.
    m_sessionUses.add(userId, sessionId);
    if (!m_storesRead)
        return;
    std::unique_lock lock(m_stateLock, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    uint64_t ticket = 0;
    try {
        // The change is empty because changeState() itself notes the waiting uses. The ticket is
        // dropped, so no one waits for the write.
        changeState([] {}, ticket, nullptr);
    } catch (const SandboxStoreError&) {
        // Not written: a use lost costs the session a minute.
    }
}

void SandboxServer::noteClock()
{
    // A mutex of its own lets clock() answer while a long change holds the state. It is taken
    // inside the state's lock here, and clock() takes no other lock, so the two cannot deadlock.
    std::lock_guard lock(m_clockMutex);
    m_clock = std::as_const(m_state).clock();
}

void SandboxServer::awaitCommit(uint64_t ticket)
{
    try {
        m_state.awaitCommit(ticket);
    } catch (const SandboxStoreError&) {
        // Takes the state's lock, so a caller must not hold it while waiting. changeState() makes
        // the same recovery call, for a change that gets to the state before this waiter does.
        std::unique_lock lock(m_stateLock);
        m_state.recoverFailedCommit();
        noteClock();
        throw;
    }
}

void SandboxServer::settle(uint64_t ticket, SandboxRequestContext* context)
{
    if (context)
        context->awaitOnReply(ticket);
    else
        awaitCommit(ticket);
}

void SandboxServer::checkRequestCommits(const SandboxRequestContext& context) const
{
    for (const uint64_t ticket : context.awaited())
        m_state.throwIfFailed(ticket);
}

SandboxClock SandboxServer::clock() const
{
    std::lock_guard lock(m_clockMutex);
    return m_clock;
}

std::shared_ptr<const std::string> SandboxServer::uploadedFile(const std::string& path)
{
    return readCommitted([&](const SandboxReadView& view) { return view.uploadedFile(path); });
}

std::string SandboxServer::storeFailure() const
{
    std::lock_guard lock(m_readMutex);
    return m_readFailure;
}

void SandboxServer::addEndpoint(const std::string& path, SandboxCalls::Endpoint endpoint)
{
    // Of the endpoint's three handlers (staged, sample data, reader), the callers here fill one
    // and leave the others null. GET and POST share the resulting route.
    const auto route = m_calls.signedRoute(std::move(endpoint));
    m_http.add("GET", kRoot + path, route);
    m_http.add("POST", kRoot + path, route);
}

void SandboxServer::addSignedEndpoint(const std::string& path, SignedHandler handler)
{
    addSignedEndpoint(path, SandboxCalls::allHeld(std::move(handler)));
}

void SandboxServer::addSignedEndpoint(const std::string& path, StagedHandler handler)
{
    addEndpoint(path, {std::move(handler), nullptr, nullptr});
}

void SandboxServer::addReaderEndpoint(const std::string& path, ReaderHandler handler)
{
    addEndpoint(path, {nullptr, nullptr, std::move(handler)});
}

void SandboxServer::addReaderEndpointForKey(const std::string& urlKey, ReaderHandler handler)
{
    // A key without a path adds no route; keyedPath() has said so on stderr and the server goes
    // on.
    if (const std::string path = keyedPath(urlKey); !path.empty())
        addReaderEndpoint(path, std::move(handler));
}

std::string SandboxServer::keyedPath(const std::string& urlKey) const
{
    const std::string path = pathForKey(urlKey);
    if (path.empty())
        std::fprintf(stderr, "travonix-sandbox: the URL-key table has no path for %s\n", urlKey.c_str());
    return path;
}

void SandboxServer::addPlainEndpoint(const std::string& path, PlainHandler handler)
{
    m_http.add("POST", kRoot + path, m_calls.plainRoute(std::move(handler)));
}

void SandboxServer::addSignedEndpointForKey(const std::string& urlKey, SignedHandler handler)
{
    addSignedEndpointForKey(urlKey, SandboxCalls::allHeld(std::move(handler)));
}

void SandboxServer::addSignedEndpointForKey(const std::string& urlKey, StagedHandler handler)
{
    if (const std::string path = keyedPath(urlKey); !path.empty())
        addSignedEndpoint(path, std::move(handler));
}

void SandboxServer::addSampleDataEndpointForKey(const std::string& urlKey, SampleDataHandler handler)
{
    if (const std::string path = keyedPath(urlKey); !path.empty())
        addEndpoint(path, {nullptr, std::move(handler), nullptr});
}

void SandboxServer::installRoutes()
{
    // Both folders share a prefix, so a name found in both is served from "pictures". A folder
    // missing at this moment is not mounted.
    m_http.set_mount_point("/travonixweb", m_options.dataDir + "/pictures");
    m_http.set_mount_point("/travonixweb", m_options.dataDir + "/web");
    SandboxUploadRoutes::addTo(*this);
    // The closing slash matters: handlers are looked for before files, and a bare "/travonix"
    // would also match "/travonixweb/a.png" and hide the mounted folders.
    m_http.addFallback(std::string(kRoot) + "/",
                       [this](const httplib::Request& request, httplib::Response& response, SandboxRequestContext&) {
                           m_calls.unknown(request, response);
                       });
}

bool SandboxServer::start()
{
    if (isRunning())
        return true;
    if (!bind())
        return false;
    attachStore();
    // Should this throw, m_running is still false and the listener has not begun to serve.
    seedModules();
    m_listener->start();
    m_running = true;
    return true;
}

bool SandboxServer::startInBackground()
{
    if (isRunning())
        return true;
    if (!bind())
        return false;
    attachStore();
    // Set before the thread is made, so that a stop() during the loading joins it. Until the
    // loading is done, isRunning() is true though nothing is answered yet.
    m_running = true;
    m_starting = std::thread([this] {
        try {
            seedModules();
        } catch (const std::exception& error) {
            // Nothing is served that the store would not keep.
            std::fprintf(stderr, "travonix-sandbox: %s\n", error.what());
            return;
        }
        m_listener->start();
    });
    return true;
}

bool SandboxServer::bind()
{
    m_listener = std::make_unique<SandboxListener>(
        m_options.connections, SandboxUploadRoutes::kPath,
        [this](httplib::Request& request, httplib::Response& response) { return serve(request, response); });
    // A port of zero or less means the binding failed; the listener is dropped and m_port keeps
    // its earlier value.
    const int port = m_listener->bind(m_options.host, m_options.port, m_options.listeningSocket);
    if (port <= 0) {
        m_listener.reset();
        return false;
    }
    m_port = port;
    return true;
}

SandboxHTTP::Later SandboxServer::serve(httplib::Request& request, httplib::Response& response)
{
    // Shared because the functions returned below outlive this call and still need the request's
    // tickets and its answer.
    auto context = std::make_shared<SandboxRequestContext>();
    answerGuarded(response, [&] {
        // A negative status is the library's mark for one not set, taken here as success. A
        // request set aside has no reply yet, so its status is left for later.
        if (!m_http.route(request, response, *context))
            response.status = 404;
        else if (response.status < 0 && !context->isAside())
            response.status = 200;
    });
    if (context->isAside())
        // Its part holding the state runs in turn; its reply is written once that part's changes are.
        return {[this, context](std::function<void()> ready) {
                    // `ready` is called at once when the held part changed nothing, else when the
                    // last of its tickets is settled.
                    m_stateQueue.add([this, context, ready = std::move(ready)]() mutable {
                        context->runHeld();
                        const auto& tickets = context->awaited();
                        if (tickets.empty())
                            ready();
                        else
                            m_state.whenWritten(tickets.back(), std::move(ready));
                    });
                },
                [this, context](httplib::Response& reply) {
                    // The answer is written before the tickets are checked, so that a failed
                    // commit can still replace it with a 503.
                    answerGuarded(reply, [&] {
                        context->answer(reply);
                        if (reply.status < 0)
                            reply.status = 200;
                    });
                    finishWhenWritten(context->awaited(), reply);
                }};
    if (context->awaited().empty())
        return {};
    // Tickets are written in turn: once the last is, every one is written or failed.
    return {[this, last = context->awaited().back()](std::function<void()> ready) {
                m_state.whenWritten(last, std::move(ready));
            },
            [this, context](httplib::Response& reply) { finishWhenWritten(context->awaited(), reply); }};
}

void SandboxServer::answerGuarded(httplib::Response& response, const std::function<void()>& answer)
{
    try {
        answer();
    } catch (const SandboxStoreError& failure) {
        refuseForStore(response, failure.what());
    } catch (...) {
        // Whatever the handler set before it failed, the reply says failure, never success.
        response = httplib::Response();
        response.set_header("x-travonix-res", "500/0///1");
        response.status = 500;
        response.set_content("sandbox handler failed", "text/plain");
    }
}

void SandboxServer::finishWhenWritten(const std::vector<uint64_t>& tickets, httplib::Response& reply)
{
    try {
        // Called once the last ticket is settled, so this finds out about failures rather than
        // waits. The first failure ends the loop and replaces the whole reply.
        for (const uint64_t ticket : tickets)
            awaitCommit(ticket);
    } catch (const SandboxStoreError& failure) {
        refuseForStore(reply, failure.what());
    }
}

void SandboxServer::answerHoldingState(SandboxRequestContext& context, httplib::Response& response,
                                       SandboxRequestContext::Held held, SandboxRequestContext::Answer answer)
{
    // Throws a failure to read the stores before the state is taken or the request set aside.
    waitForStores();
    if (!m_stateQueue.tryTake()) {
        context.setAside(std::move(held), std::move(answer));
        return;
    }
    {
        // tryTake() has left the lock held by this thread; adopting it releases it at the end of
        // the block, even when `held` throws. The context tells withState() that the state is
        // held, so that it does not lock a second time. The answer is written after the release,
        // to keep others waiting no longer than needed.
        std::unique_lock lock(m_stateLock, std::adopt_lock);
        context.runHolding(held);
    }
    answer(response);
}

void SandboxServer::refuseForStore(httplib::Response& response, const std::string& failure)
{
    // Said as such, with the table and key.
    response = httplib::Response();
    response.set_header("x-travonix-res", "503/0///1");
    response.status = 503;
    response.set_content(SandboxReply::envelopeText({{"resultCode", "503"}, {"resultMsg", failure}}),
                         "application/json;charset=UTF-8");
}

void SandboxServer::stop()
{
    if (!m_running)
        return;
    // The starting thread may still be about to start the listener, so it is joined before the
    // listener is stopped. A stop during the loading therefore waits for the seeds.
    if (m_starting.joinable())
        m_starting.join();
    m_listener->stop();
    if (m_reading.joinable())
        m_reading.join();
    m_running = false;
}

size_t SandboxServer::expiredConnections() const
{
    // There is no listener before the first bind; after stop() it is kept, so the count can still
    // be read.
    return m_listener ? m_listener->expiredConnections() : 0;
}

std::string SandboxServer::baseURL() const
{
    // Before bind() the port is still 0, so the URL is of use only once the server is bound.
    return "http://" + m_options.host + ":" + std::to_string(m_port);
}

std::vector<SandboxRecord> SandboxServer::receivedRequests() const
{
    return m_requestLog.received();
}

void SandboxServer::clearReceivedRequests()
{
    m_requestLog.clear();
}
