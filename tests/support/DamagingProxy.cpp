/*
 * Passes HTTP requests on to a server on the loopback interface and hands back its replies,
 * spoiling those for a chosen path. In forward() a request may first wait in holdIfChosen() until
 * release() is called; it then goes to the server, and the current damage changes the reply before
 * it leaves. damagedNumbers() and all() build the named damages, many of them as onEnvelope()
 * wrappers around recursive functions that return a changed copy of a JSON value. One mutex guards
 * the hold, the chosen path, the damage and the count.
 */
#include "DamagingProxy.h"

#include <cctype>
#include <cstdint>
#include <limits>

DamagingProxy::DamagingProxy(int serverPort)
    : m_serverPort(serverPort),
      m_stub([this](const httplib::Request& request, httplib::Response& response) { forward(request, response); })
{
}

// These keep the reply's structure and kinds, so the JSON still parses and only the values are out
// of range.
std::vector<ReplyDamage> DamagingProxy::damagedNumbers()
{
    using nlohmann::json;
    return {
        {"counts and amounts negative", onEnvelope([](json& e) { e["msg"] = numbersAs(e["msg"], -1200, "-1200"); })},
        {"counts the smallest 64-bit number", onEnvelope([](json& e) {
             // This value has no positive counterpart in 64 bits, so code that negates it
             // overflows.
             e["msg"] = numbersAs(e["msg"], std::numeric_limits<int64_t>::min(), "-9223372036854775808");
         })},
        {"amounts near the largest double",
         onEnvelope([](json& e) { e["msg"] = numbersAs(e["msg"], 1.7e308, "1.7e+308"); })},
        {"numbers of 40 digits",
         onEnvelope([](json& e) { e["msg"] = numbersAs(e["msg"], 1e40, "1234567890123456789012345678901234567890"); })},
        {"dates in 2286", onEnvelope([](json& e) { e["msg"] = datesIn2286(e["msg"]); })},
    };
}

std::vector<ReplyDamage> DamagingProxy::all()
{
    using nlohmann::json;
    // Damages made by onEnvelope() need a JSON body. Those that take the response directly work on
    // its bytes, since dump() writes only complete JSON and throws on text that is not UTF-8.
    std::vector<ReplyDamage> damages = {
        {"msg missing", onEnvelope([](json& e) { e.erase("msg"); })},
        {"msg null", onEnvelope([](json& e) { e["msg"] = nullptr; })},
        {"msg a text", onEnvelope([](json& e) { e["msg"] = "damaged"; })},
        {"msg a huge number", onEnvelope([](json& e) { e["msg"] = 1e308; })},
        {"msg a list of odd things", onEnvelope([](json& e) {
             e["msg"] = json::array({1, "x", nullptr, true});
         })},
        {"every value of the wrong kind", onEnvelope([](json& e) { e["msg"] = wrongKinds(e["msg"]); })},
        {"every value null", onEnvelope([](json& e) { e["msg"] = nulls(e["msg"]); })},
        {"huge and negative numbers", onEnvelope([](json& e) { e["msg"] = extremes(e["msg"]); })},
        {"result code not a number", onEnvelope([](json& e) { e["resultCode"] = "abc"; })},
        {"not UTF-8", [](httplib::Response& r) { r.body = "\xff\xfe\xc3(" + r.body + "\xed\xa0\x80"; }},
        {"an HTML page with 200",
         [](httplib::Response& r) {
             replaceBody(r, "<html><body><h1>502 Bad Gateway</h1></body></html>", "text/html");
         }},
        {"a server error",
         [](httplib::Response& r) {
             // Status and body contradict each other here: a 500 with result code 0.
             r.status = 500;
             replaceBody(r, "{\"resultCode\":\"0\"}", "application/json");
         }},
        {"cut short", [](httplib::Response& r) { r.body = r.body.substr(0, r.body.size() / 2); }},
        {"empty body", [](httplib::Response& r) { r.body.clear(); }},
    };
    for (auto& damage : damagedNumbers())
        damages.push_back(std::move(damage));
    return damages;
}

std::function<void(httplib::Response&)> DamagingProxy::onEnvelope(std::function<void(nlohmann::json&)> change)
{
    return [change](httplib::Response& response) {
        // With exceptions switched off, a body that is not JSON gives a discarded value, and the
        // reply then goes out unchanged.
        nlohmann::json envelope = nlohmann::json::parse(response.body, nullptr, false);
        if (envelope.is_discarded())
            return;
        change(envelope);
        replaceBody(response, envelope.dump(), "application/json;charset=UTF-8");
    };
}

void DamagingProxy::replaceBody(httplib::Response& response, const std::string& body, const char* type)
{
    // The headers are a multimap and already hold the server's type, so that one is removed first
    // to leave a single Content-Type.
    response.headers.erase("Content-Type");
    response.set_content(body, type);
}

// Keeps keys and nesting and swaps the kind of each leaf, null becoming an empty object:
// {"a":[1,null]} turns into {"a":["x",{}]}.
nlohmann::json DamagingProxy::wrongKinds(const nlohmann::json& value)
{
    using nlohmann::json;
    if (value.is_object() || value.is_array()) {
        json changed = value;
        for (auto& item : changed)
            item = wrongKinds(item);
        return changed;
    }
    if (value.is_string())
        return 12345678901234567890.0;
    if (value.is_number())
        return "x";
    if (value.is_boolean())
        return value.get<bool>() ? "true" : "1";
    return json::object();
}

// Numbers become number and numeric texts become text, so each field keeps its kind. With -1200,
// {"a":5,"b":"7.50","c":"x"} becomes {"a":-1200,"b":"-1200","c":"x"}.
nlohmann::json DamagingProxy::numbersAs(const nlohmann::json& value, const nlohmann::json& number, const char* text)
{
    if (value.is_object() || value.is_array()) {
        nlohmann::json changed = value;
        for (auto& item : changed)
            item = numbersAs(item, number, text);
        return changed;
    }
    if (value.is_number())
        return number;
    // The empty text is ruled out first because the search finds no foreign character in it
    // either. A hyphen is not in the set, so dates such as 2024-05-01 stay as they are.
    if (value.is_string() && !value.get<std::string>().empty() &&
        value.get<std::string>().find_first_not_of("0123456789.") == std::string::npos)
        return text;
    return value;
}

nlohmann::json DamagingProxy::datesIn2286(const nlohmann::json& value)
{
    if (value.is_object() || value.is_array()) {
        nlohmann::json changed = value;
        for (auto& item : changed)
            item = datesIn2286(item);
        return changed;
    }
    if (!value.is_string())
        return value;
    const std::string text = value.get<std::string>();
    // The length is tested first because the later tests read up to index 7 and the replacement
    // cuts at 10. The time of day survives: "2024-05-01 08:30" becomes "2286-11-20 08:30".
    const bool dayFirst =
        text.size() >= 10 && std::isdigit(static_cast<unsigned char>(text[0])) && text[4] == '-' && text[7] == '-';
    if (dayFirst)
        return "2286-11-20" + text.substr(10);
    // Milliseconds are a run of exactly 13 digits; a longer run is a number (an order's), not a date.
    size_t run = 0;
    // Goes one step past the end so that a run of digits closing the text is checked too.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++run;
            continue;
        }
        // Here i is just past the run: in "t1700000000000" it is 14, so one character is kept
        // before the new digits. 9999999999999 ms after 1970 falls on 2286-11-20 in UTC, the same
        // day as above. Only the first such run is replaced.
        if (run == 13)
            return text.substr(0, i - 13) + "9999999999999" + text.substr(i);
        run = 0;
    }
    return value;
}

nlohmann::json DamagingProxy::nulls(const nlohmann::json& value)
{
    if (!value.is_object() && !value.is_array())
        return nullptr;
    nlohmann::json changed = value;
    for (auto& item : changed)
        item = nulls(item);
    return changed;
}

nlohmann::json DamagingProxy::extremes(const nlohmann::json& value)
{
    if (value.is_object() || value.is_array()) {
        nlohmann::json changed = value;
        for (auto& item : changed)
            item = extremes(item);
        return changed;
    }
    if (value.is_number())
        return -1e308;
    // Unlike in numbersAs(), the hyphen counts as numeric, so negative texts and dates like
    // 2024-05-01 are replaced as well.
    if (value.is_string() && !value.get<std::string>().empty() &&
        value.get<std::string>().find_first_not_of("0123456789.-") == std::string::npos)
        return "-99999999999999999999999.999";
    return value;
}

// Arms a hold for one request whose path ends with this text; a second call before a match
// replaces the first.
void DamagingProxy::holdNext(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    m_holdPath = path;
}

bool DamagingProxy::holds() const
{
    std::lock_guard lock(m_mutex);
    return m_holding;
}

// Also disarms a hold that no request has met yet. A held request waits without a time limit, so
// it goes on only after this call.
void DamagingProxy::release()
{
    std::lock_guard lock(m_mutex);
    m_holdPath.clear();
    m_holding = false;
    m_released.notify_all();
}

// An empty end matches nothing, so an empty m_holdPath means no hold and an empty m_path no
// damage.
bool DamagingProxy::endsWith(const std::string& path, const std::string& end)
{
    return !end.empty() && path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
}

void DamagingProxy::holdIfChosen(const httplib::Request& request)
{
    std::unique_lock lock(m_mutex);
    if (!endsWith(request.path, m_holdPath))
        return;
    // Cleared at once, so later requests for the same path pass while this one waits.
    m_holdPath.clear();
    m_holding = true;
    // Waiting gives up the mutex, which lets holds() and release() run from another thread.
    m_released.wait(lock, [this] { return !m_holding; });
}

void DamagingProxy::forward(const httplib::Request& request, httplib::Response& response)
{
    // Comes before the server is contacted, so the server does not see a held request until its
    // release.
    holdIfChosen(request);
    httplib::Client client("127.0.0.1", m_serverPort);
    // The library's own 5 s would cut off a reply the server takes long to make on a busy
    // machine, and the application would get the proxy's 502 in place of the damaged reply.
    client.set_connection_timeout(kForwardSeconds);
    client.set_read_timeout(kForwardSeconds);
    client.set_write_timeout(kForwardSeconds);
    httplib::Headers headers;
    // Host and Content-Length belong to the new connection, and the address and port fields are
    // added by the library's server, not sent by the application.
    for (const auto& [name, value] : request.headers)
        if (name != "Host" && name != "Content-Length" && name != "REMOTE_ADDR" && name != "REMOTE_PORT" &&
            name != "LOCAL_ADDR" && name != "LOCAL_PORT")
            headers.emplace(name, value);
    const std::string contentType = request.get_header_value("Content-Type");
    // The target, unlike the path, includes the query. Any method other than GET is sent as a
    // POST.
    auto reply = request.method == "GET" ? client.Get(request.target, headers)
                                         : client.Post(request.target, headers, request.body, contentType);
    if (!reply) {
        response.status = 502;
        return;
    }
    response.status = reply->status;
    response.body = reply->body;
    // Length and connection fields described the server's own transfer; a damage may change the
    // body's size, so they are left for the library to set.
    for (const auto& [name, value] : reply->headers)
        if (name != "Content-Length" && name != "Transfer-Encoding" && name != "Connection" && name != "Keep-Alive")
            response.set_header(name, value);
    // Locked only after the reply has arrived, so a slow server does not block the other methods,
    // and the damage used is the one in force at this moment.
    std::lock_guard lock(m_mutex);
    if (endsWith(request.path, m_path) && (m_damage.apply || m_damage.applyToAnswer)) {
        // apply wins when both are set; applyToAnswer also gets the request.
        if (m_damage.apply)
            m_damage.apply(response);
        else
            m_damage.applyToAnswer(request, response);
        ++m_damaged;
    }
}
