#include "SandboxServer.h"

#include "SandboxSessions.h"

#include "Digest.h"
#include "NSBundle.h"
#include "PropertyList.h"
#include "TextUtils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#ifndef TRAVONIX_SANDBOX_DATA
#define TRAVONIX_SANDBOX_DATA "sandbox/data"
#endif

namespace {

constexpr const char* kRoot = "/travonix";
constexpr const char* kUploadPath = "/travonix/UploadServlet";

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// The signing text of the caller's parameters ("sign" and "requestTime" are not theirs): non-empty
// values, keys in UTF-16 order, "k=v" joined by "&".
std::string signingText(const nlohmann::json& parameters)
{
    using Pair = std::pair<const std::string*, const std::string*>;
    std::vector<Pair> pairs;
    const auto* object = parameters.get_ptr<const nlohmann::json::object_t*>();
    if (!object)
        return {};
    pairs.reserve(object->size());
    size_t size = 0;
    for (const auto& [key, value] : *object) {
        const auto* text = value.get_ptr<const std::string*>();
        if (!text || text->empty() || key == "sign" || key == "requestTime")
            continue;
        pairs.emplace_back(&key, text);
        size += key.size() + text->size() + 2;
    }
    std::sort(pairs.begin(), pairs.end(),
              [](const Pair& a, const Pair& b) { return TextUtils::utf16Compare(*a.first, *b.first) < 0; });
    std::string text;
    text.reserve(size);
    for (const auto& [key, value] : pairs) {
        if (!text.empty())
            text += '&';
        text.append(*key).append(1, '=').append(*value);
    }
    return text;
}

bool allDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The type of an uploaded file from its first bytes, never from what the uploader claimed: the kinds
// the application uploads (pictures, AMR audio, MP4 video); anything else is plain bytes, so that an
// uploaded page or script is never served as one.
std::string uploadedContentType(const std::string& bytes)
{
    if (bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0)
        return "image/png";
    if (bytes.rfind("\xFF\xD8\xFF", 0) == 0)
        return "image/jpeg";
    if (bytes.rfind("GIF87a", 0) == 0 || bytes.rfind("GIF89a", 0) == 0)
        return "image/gif";
    if (bytes.rfind("#!AMR", 0) == 0)
        return "audio/amr";
    if (bytes.size() > 8 && bytes.compare(4, 4, "ftyp") == 0)
        return "video/mp4";
    return "application/octet-stream";
}

// A path with a NUL or a byte sequence that is not UTF-8 names no file: such a path could be read
// by the file system and the type lookup as two different names.
bool isUsablePath(const std::string& path)
{
    return path.find('\0') == std::string::npos && TextUtils::isValidUTF8(path);
}

bool allTextsAreUTF8(const httplib::Params& params)
{
    return std::all_of(params.begin(), params.end(), [](const auto& pair) {
        return TextUtils::isValidUTF8(pair.first) && TextUtils::isValidUTF8(pair.second);
    });
}

// The envelope text of a reply; a text that is not UTF-8 (from sample data) is replaced, never thrown.
std::string envelopeText(const nlohmann::json& envelope)
{
    return envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Whose requests one signature may not repeat within: a signed-in session's; otherwise the one
// request the identity header names (the application names each request afresh, so a device's
// identical request is never a stranger's); otherwise the caller's address.
std::string replayScope(const httplib::Request& request, const std::string& heldSession)
{
    if (!heldSession.empty())
        return "session/" + heldSession;
    // The identity header: "200/1/1/1/<uid>/<model>/<uuid>/<sid>".
    const auto fields = split(request.get_header_value("x-travonix-req"), '/');
    if (fields.size() > 6 && !fields[6].empty())
        return "request/" + fields[6];
    return "address/" + request.remote_addr;
}

} // namespace

std::string SandboxRequest::param(const std::string& key, const std::string& fallback) const
{
    auto it = parameters.find(key);
    return it != parameters.end() && it->is_string() ? it->get<std::string>() : fallback;
}

std::string SandboxRequest::withBaseURL(const std::string& text) const
{
    std::string result = text;
    const std::string marker = "{base}";
    for (size_t at = result.find(marker); at != std::string::npos; at = result.find(marker, at + baseURL.size()))
        result.replace(at, marker.size(), baseURL);
    return result;
}

bool SandboxRequest::hasParam(const std::string& key) const
{
    return parameters.contains(key);
}

std::optional<std::string> SandboxRequest::header(const std::string& name) const
{
    auto it = headers.find(name);
    if (it == headers.end())
        return std::nullopt;
    return it->second;
}

SandboxReply SandboxReply::ok(nlohmann::json msg, std::string message)
{
    SandboxReply reply;
    reply.msg = std::move(msg);
    reply.resultMsg = std::move(message);
    return reply;
}

SandboxReply SandboxReply::ok(std::shared_ptr<const std::string> msgText)
{
    SandboxReply reply;
    reply.msgText = std::move(msgText);
    return reply;
}

std::shared_ptr<const std::string> SandboxReply::payloadText(const nlohmann::json& msg)
{
    return std::make_shared<const std::string>(envelopeText(msg));
}

SandboxReply SandboxReply::failure(std::string code, std::string message, nlohmann::json msg)
{
    SandboxReply reply;
    reply.resultCode = std::move(code);
    reply.resultMsg = std::move(message);
    reply.msg = std::move(msg);
    return reply;
}

SandboxServer::SandboxServer() : SandboxServer(Options{}) {}

SandboxServer::SandboxServer(Options options)
    : m_options(std::move(options)),
      m_state(m_options.dataDir.empty() ? std::string(TRAVONIX_SANDBOX_DATA) : m_options.dataDir)
{
    if (m_options.dataDir.empty())
        m_options.dataDir = TRAVONIX_SANDBOX_DATA;
    if (m_options.resourcesDir.empty())
        m_options.resourcesDir = NSBundle::mainBundle().bundlePath();
    m_secrets = PropertyList::readFile(m_options.resourcesDir + "/secrets.plist").value_or(nlohmann::json::object());
    m_urlKeys =
        PropertyList::readFile(m_options.resourcesDir + "/api_address.plist").value_or(nlohmann::json::object());
    if (!m_secrets.is_object() || m_secrets.empty())
        std::fprintf(stderr, "travonix-sandbox: no secrets.plist in %s; every signed request will be refused\n",
                     m_options.resourcesDir.c_str());
    installRoutes();
}

SandboxServer::~SandboxServer()
{
    stop();
    if (m_reading.joinable())
        m_reading.join();
}

std::string SandboxServer::secret(const char* key) const
{
    auto it = m_secrets.find(key);
    return m_secrets.is_object() && it != m_secrets.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string SandboxServer::pathForKey(const std::string& urlKey) const
{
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
    if (m_reading.joinable())
        return;
    {
        std::lock_guard lock(m_readMutex);
        m_readingDone = false;
        m_storesRead = false;
    }
    m_reading = std::thread([this] {
        std::string failure;
        try {
            m_state.readStoresApart([this](const std::function<void()>& block) {
                std::unique_lock lock(m_stateLock);
                block();
            });
        } catch (const std::exception& error) {
            failure = error.what();
        }
        std::lock_guard lock(m_readMutex);
        m_readingDone = true;
        m_readFailure = failure;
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

std::string SandboxServer::storeFailure() const
{
    std::lock_guard lock(m_readMutex);
    return m_readFailure;
}

void SandboxServer::addSignedEndpoint(const std::string& path, SignedHandler handler)
{
    std::lock_guard lock(m_endpointMutex);
    m_endpoints[path] = Endpoint{std::move(handler), nullptr};
}

void SandboxServer::addReadEndpoint(const std::string& path, SignedHandler handler)
{
    std::lock_guard lock(m_endpointMutex);
    m_endpoints[path] = Endpoint{std::move(handler), nullptr, true};
}

void SandboxServer::addReadEndpointForKey(const std::string& urlKey, SignedHandler handler)
{
    if (const std::string path = keyedPath(urlKey); !path.empty())
        addReadEndpoint(path, std::move(handler));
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
    std::lock_guard lock(m_endpointMutex);
    m_plainEndpoints[path] = std::move(handler);
}

void SandboxServer::addSignedEndpointForKey(const std::string& urlKey, SignedHandler handler)
{
    if (const std::string path = keyedPath(urlKey); !path.empty())
        addSignedEndpoint(path, std::move(handler));
}

void SandboxServer::addSampleDataEndpointForKey(const std::string& urlKey, SampleDataHandler handler)
{
    const std::string path = keyedPath(urlKey);
    if (path.empty())
        return;
    std::lock_guard lock(m_endpointMutex);
    m_endpoints[path] = Endpoint{nullptr, std::move(handler)};
}

void SandboxServer::installRoutes()
{
    const std::string pictures = m_options.dataDir + "/pictures";
    const std::string web = m_options.dataDir + "/web";
    m_http.set_mount_point("/travonixweb", pictures);
    m_http.set_mount_point("/travonixweb", web);
    m_http.Post(kUploadPath, [this](const httplib::Request& request, httplib::Response& response) {
        handleUpload(request, response);
    });
    m_http.Get("/travonix/.*", [this](const httplib::Request& request, httplib::Response& response) {
        handleTravonix(request, response);
    });
    m_http.Post("/travonix/.*", [this](const httplib::Request& request, httplib::Response& response) {
        handleTravonix(request, response);
    });
}

bool SandboxServer::start()
{
    if (isRunning())
        return true;
    if (!bind())
        return false;
    attachStore();
    seedModules();
    m_connections->start();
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
    m_running = true;
    m_starting = std::thread([this] {
        try {
            seedModules();
        } catch (const std::exception& error) {
            // Nothing is served that the store would not keep.
            std::fprintf(stderr, "travonix-sandbox: %s\n", error.what());
            return;
        }
        m_connections->start();
    });
    return true;
}

bool SandboxServer::bind()
{
    // Only uploads carry long bodies; every other request's body is at most the buffered one.
    SandboxHTTP::Settings settings = m_options.connections;
    settings.largeBodyPath = kUploadPath;
    settings.mostLargeBody = kMaxBodyBytes;
    settings.mostBufferedBody = std::min(settings.mostBufferedBody, kMaxBodyBytes);
    m_connections = std::make_unique<SandboxHTTP>(
        settings, [this](httplib::Request& request, httplib::Response& response) { serve(request, response); },
        [this](const httplib::Request& request, httplib::Response& response) { return refuse(request, response); });
    const int port = m_options.listeningSocket >= 0 ? m_connections->adopt(m_options.listeningSocket)
                                                    : m_connections->bind(m_options.host, m_options.port);
    if (port <= 0) {
        m_connections.reset();
        return false;
    }
    m_port = port;
    return true;
}

bool SandboxServer::refuse(const httplib::Request& request, httplib::Response& response) const
{
    // A body over its path's limit, or of no stated length, is refused from the headers, before any
    // of it is read or waited for. The path as sent, as the limits are for paths as sent.
    const std::string_view target(request.target);
    const bool chunked = request.has_header("Transfer-Encoding");
    const auto length = request.get_header_value<uint64_t>("Content-Length");
    const bool form = request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
    if (chunked || length > m_connections->mostBodyFor(target.substr(0, target.find('?'))) ||
        (form && length > kMaxFormBytes)) {
        response.status = chunked ? 411 : 413;
        const std::string code = std::to_string(response.status);
        response.set_header("Connection", "close");
        response.set_header("x-travonix-res", code + "/0///1");
        response.set_content(envelopeText({{"resultCode", code}, {"resultMsg", kBodyTooLongText}}),
                             "application/json;charset=UTF-8");
        return true;
    }
    if (isUsablePath(request.path))
        return false;
    response.status = 400;
    response.set_content("bad request: the path holds a NUL or is not UTF-8", "text/plain; charset=utf-8");
    return true;
}

void SandboxServer::serve(httplib::Request& request, httplib::Response& response)
{
    try {
        if (!m_http.route(request, response))
            response.status = 404;
        else if (response.status < 0)
            response.status = 200;
    } catch (const SandboxStoreError& failure) {
        // A kept store that cannot be read or written: said as such, with the table and key.
        response = httplib::Response();
        response.set_header("x-travonix-res", "503/0///1");
        response.status = 503;
        response.set_content(envelopeText({{"resultCode", "503"}, {"resultMsg", failure.what()}}),
                             "application/json;charset=UTF-8");
    } catch (...) {
        // Whatever the handler set before it failed, the reply says failure, never success.
        response = httplib::Response();
        response.set_header("x-travonix-res", "500/0///1");
        response.status = 500;
        response.set_content("sandbox handler failed", "text/plain");
    }
}

void SandboxServer::stop()
{
    if (!m_running)
        return;
    if (m_starting.joinable())
        m_starting.join();
    m_connections->stop();
    if (m_reading.joinable())
        m_reading.join();
    m_running = false;
}

std::string SandboxServer::baseURL() const
{
    return "http://" + m_options.host + ":" + std::to_string(m_port);
}

std::vector<SandboxRecord> SandboxServer::receivedRequests() const
{
    std::lock_guard lock(m_recordMutex);
    return {m_records.begin(), m_records.end()};
}

void SandboxServer::clearReceivedRequests()
{
    std::lock_guard lock(m_recordMutex);
    m_records.clear();
}

void SandboxServer::record(SandboxRecord entry)
{
    if (entry.body.size() > kMaxRecordedBodyBytes)
        entry.body.resize(kMaxRecordedBodyBytes);
    std::lock_guard lock(m_recordMutex);
    m_records.push_back(std::move(entry));
    while (m_records.size() > kMaxRecords)
        m_records.pop_front();
}

std::optional<SandboxRequest::Core> SandboxServer::verifySignature(const nlohmann::json& parameters,
                                                                   const httplib::Request& request) const
{
    auto textParam = [&parameters](const char* key) -> std::string {
        auto it = parameters.find(key);
        return it != parameters.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const std::string sign = textParam("sign");
    const std::string time = textParam("requestTime");
    if (sign.size() != 32 || !allDigits(time))
        return std::nullopt;
    const std::string text = signingText(parameters);
    auto signatureWith = [&](const std::string& appSecret) {
        return md5Hex((text.empty() ? std::string() : text + "&") + "appsecret=" + appSecret + "&ntime=" + time);
    };

    std::optional<SandboxRequest::Core> core;
    const std::string newer = secret("NewerCoreAppSecret");
    const std::string older = secret("OlderCoreAppSecret");
    if (!newer.empty() && signatureWith(newer) == sign)
        core = SandboxRequest::Core::Newer;
    else if (!older.empty() && signatureWith(older) == sign)
        core = SandboxRequest::Core::Older;
    if (!core)
        return std::nullopt;

    // The security header, when sent: "0", a time T, and the MD5 of T, the security word and the text.
    if (request.has_header("x-travonix-sec")) {
        const std::string value = request.get_header_value("x-travonix-sec");
        const std::string word = secret("SecurityWord");
        if (value.size() <= 33 || value[0] != '0' || word.empty())
            return std::nullopt;
        const std::string secTime = value.substr(1, value.size() - 33);
        const std::string digest = value.substr(value.size() - 32);
        if (!allDigits(secTime) || md5Hex(secTime + word + text) != digest)
            return std::nullopt;
    }
    return core;
}

SandboxServer::Identity SandboxServer::identityOf(const httplib::Request& request)
{
    // The identity header: "200/1/1/1/<uid>/<model>/<uuid>/<sid>".
    const auto fields = split(request.get_header_value("x-travonix-req"), '/');
    Identity identity;
    const std::string userId = fields.size() > 4 && !fields[4].empty() ? fields[4] : "0";
    identity.deviceId = fields.size() > 5 ? fields[5] : "";
    identity.sessionId = fields.size() > 7 ? fields[7] : "";
    // The identity counts only with the session the server issued to that user.
    // Read beside other requests; held alone only when the session's use is to be noted.
    bool holds = false;
    if (isSignedIn(userId)) {
        const auto unchanged = readState([&](SandboxState& state) {
            return state.store<SandboxSessions>().holdsUnchanged(userId, identity.sessionId);
        });
        holds = unchanged ? *unchanged : withState([&](SandboxState& state) {
            return state.store<SandboxSessions>().holds(userId, identity.sessionId);
        });
    }
    identity.caller = holds ? userId : "0";
    return identity;
}

bool SandboxServer::isFreshRequest(const nlohmann::json& parameters, const std::string& scope)
{
    const std::string sign = parameters.value("sign", std::string());
    const std::string timeText = parameters.value("requestTime", std::string());
    if (timeText.size() > 15)
        return false;
    const double time = static_cast<double>(std::atoll(timeText.c_str())) / 1000.0;
    const double now = readState([](SandboxState& state) { return state.clock().requestNow(); });
    if (std::abs(time - now) > kRequestWindowSeconds)
        return false;
    std::lock_guard lock(m_seenMutex);
    // Signatures whose time has left the window are refused by their time alone.
    while (!m_seenByTime.empty() && m_seenByTime.begin()->first < now - kRequestWindowSeconds) {
        m_seenSignatures.erase(m_seenByTime.begin()->second);
        m_seenByTime.erase(m_seenByTime.begin());
    }
    const std::string seen = scope + "/" + sign;
    if (!m_seenSignatures.emplace(seen, time).second)
        return false;
    m_seenByTime.emplace(time, seen);
    return true;
}

bool SandboxServer::serveUpload(const std::string& subPath, const httplib::Request& request,
                                httplib::Response& response)
{
    if (request.method != "GET" || subPath.rfind("/upload/", 0) != 0)
        return false;
    auto file = readState([&](SandboxState& state) { return state.uploads().find(subPath.substr(1)); });
    if (!file)
        return false;
    const std::string type = uploadedContentType(*file->bytes);
    response.set_header("X-Content-Type-Options", "nosniff");
    if (type == "application/octet-stream")
        response.set_header("Content-Disposition", "attachment");
    // Every reader of the file is served from its one kept copy, never a copy of its own.
    response.set_content_provider(
        file->bytes->size(), type, [bytes = file->bytes](size_t offset, size_t length, httplib::DataSink& sink) {
            return sink.write(bytes->data() + offset, std::min(length, bytes->size() - offset));
        });
    return true;
}

nlohmann::json SandboxServer::parametersOf(const httplib::Request& request)
{
    nlohmann::json parameters = nlohmann::json::object();
    for (const auto& [key, value] : request.params)
        if (!parameters.contains(key))
            parameters[key] = value;
    return parameters;
}

bool SandboxServer::hasOnlyUTF8Texts(const httplib::Request& request)
{
    return allTextsAreUTF8(request.params) && TextUtils::isValidUTF8(request.get_header_value("x-travonix-req"));
}

void SandboxServer::refuseBadText(httplib::Response& response)
{
    response.status = static_cast<int>(kBadRequestCode);
    response.set_header("x-travonix-res", std::to_string(kBadRequestCode) + "/0///1");
    response.set_content(envelopeText({{"resultCode", std::to_string(kBadRequestCode)}, {"resultMsg", kBadTextText}}),
                         "application/json;charset=UTF-8");
}

bool SandboxServer::actsForAnother(const nlohmann::json& parameters, const std::string& caller) const
{
    for (const char* key : {"userid", "userId", "userID"}) {
        const auto named = parameters.find(key);
        if (named != parameters.end() && named->is_string() && isSignedIn(named->get<std::string>()) &&
            named->get<std::string>() != caller)
            return true;
    }
    return false;
}

SandboxReply SandboxServer::dispatch(const Endpoint& endpoint, const httplib::Request& request,
                                     const std::string& subPath, nlohmann::json parameters, SandboxRequest::Core core,
                                     const std::string& caller)
{
    SandboxRequest signedRequest;
    signedRequest.method = request.method;
    signedRequest.path = subPath;
    signedRequest.parameters = std::move(parameters);
    signedRequest.parameters.erase("sign");
    signedRequest.parameters.erase("requestTime");
    signedRequest.headers = request.headers;
    signedRequest.core = core;
    signedRequest.userId = caller;
    signedRequest.remoteAddress = request.remote_addr;
    signedRequest.baseURL = "http://" + (request.has_header("Host") ? request.get_header_value("Host")
                                                                    : host() + ":" + std::to_string(m_port));
    // The sample data never changes once read: its readers need not hold the state's lock.
    if (endpoint.withSampleData)
        return endpoint.withSampleData(signedRequest, m_state.sampleData());
    if (endpoint.reads)
        return readState([&](SandboxState& state) { return endpoint.withState(signedRequest, state); });
    return withState([&](SandboxState& state) { return endpoint.withState(signedRequest, state); });
}

void SandboxServer::writeReply(SandboxReply reply, const Identity& identity, httplib::Response& response) const
{
    const bool sessionHolds = isSignedIn(identity.caller);
    response.status = reply.status;
    const auto& [headerUser, headerSession] =
        reply.session.value_or(std::make_pair(identity.caller, sessionHolds ? identity.sessionId : ""));
    response.set_header("x-travonix-res", std::to_string(reply.headerCode) + "/" +
                                              std::to_string(std::atoll(headerUser.c_str())) + "/" + identity.deviceId +
                                              "/" + headerSession + "/1");
    if (reply.rawBody) {
        response.set_content(*reply.rawBody, "application/json;charset=UTF-8");
        return;
    }
    nlohmann::json envelope = {{"resultCode", reply.resultCode}, {"resultMsg", reply.resultMsg}};
    if (reply.msgText) {
        // "msg" is the envelope's first key, as the envelope writes its keys in byte order.
        const std::string rest = envelopeText(envelope);
        std::string body;
        body.reserve(8 + reply.msgText->size() + rest.size());
        body.append("{\"msg\":").append(*reply.msgText).append(",").append(rest, 1);
        response.set_content(std::move(body), "application/json;charset=UTF-8");
        return;
    }
    if (!reply.msg.is_null())
        envelope["msg"] = std::move(reply.msg);
    response.set_content(envelopeText(envelope), "application/json;charset=UTF-8");
}

void SandboxServer::handleTravonix(const httplib::Request& request, httplib::Response& response)
{
    const std::string subPath = request.path.substr(std::char_traits<char>::length(kRoot));
    if (serveUpload(subPath, request, response))
        return;

    const nlohmann::json parameters = parametersOf(request);
    PlainHandler plain;
    Endpoint endpoint;
    {
        std::lock_guard lock(m_endpointMutex);
        if (auto found = m_plainEndpoints.find(subPath); found != m_plainEndpoints.end() && request.method == "POST")
            plain = found->second;
        if (auto found = m_endpoints.find(subPath); found != m_endpoints.end())
            endpoint = found->second;
    }
    if (plain) {
        record(SandboxRecord{request.method, request.path, parameters, request.headers, request.body, false});
        withState([&](SandboxState& state) { plain(request, response, state); });
        return;
    }
    const auto core = verifySignature(parameters, request);
    record(SandboxRecord{request.method, request.path, parameters, request.headers, request.body, core.has_value()});
    if (!endpoint.withState && !endpoint.withSampleData) {
        response.status = 404;
        response.set_content("no such endpoint", "text/plain");
        return;
    }
    // Texts that are not UTF-8 are refused before a handler can store or echo them.
    if (!hasOnlyUTF8Texts(request)) {
        refuseBadText(response);
        return;
    }

    const Identity identity = identityOf(request);
    const std::string heldSession = isSignedIn(identity.caller) ? identity.sessionId : "";
    SandboxReply reply;
    if (!core) {
        reply = SandboxReply::failure(std::to_string(kBadSignatureCode), kBadSignatureText);
        reply.headerCode = kBadSignatureCode;
    } else if (!isFreshRequest(parameters, replayScope(request, heldSession))) {
        reply = SandboxReply::failure(std::to_string(kBadSignatureCode), kStaleRequestText);
        reply.headerCode = kBadSignatureCode;
    } else if (actsForAnother(parameters, identity.caller)) {
        // A call that names a user ("userid", "userId", "userID") acts only for the user of the session.
        reply = SandboxReply::notSignedIn();
    } else {
        reply = dispatch(endpoint, request, subPath, parameters, *core, identity.caller);
    }
    writeReply(std::move(reply), identity, response);
}

void SandboxServer::handleUpload(const httplib::Request& request, httplib::Response& response)
{
    SandboxRecord entry{request.method, request.path, nlohmann::json::object(), request.headers, request.body, false};
    record(std::move(entry));
    if (!request.is_multipart_form_data() || !request.has_file("uploadFile")) {
        response.set_content("upload failed", "text/plain; charset=utf-8");
        return;
    }
    const httplib::MultipartFormData file = request.get_file_value("uploadFile");
    if (file.content.empty()) {
        response.set_content("upload failed", "text/plain; charset=utf-8");
        return;
    }
    // The file is the signed-in user's when the identity header names their session.
    const std::string userId = identityOf(request).caller;
    const std::string path = withState([&](SandboxState& state) {
        return state.uploads().store(file.filename, file.content, file.content_type, request.remote_addr,
                                     state.clock().now(), userId);
    });
    response.set_content(path.empty() ? "upload failed" : path, "text/plain; charset=utf-8");
}
