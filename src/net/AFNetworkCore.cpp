/*
 * Builds signed requests for the newer server interface and sorts each outcome into an accepted
 * reply or one NSError. A call passes through requestWithMethod, which signs it and adds the
 * headers asked for, then through the shared session, and acceptedHeader judges the outcome before
 * a handler or reader gets the body. URL paths and result texts come from property lists in the
 * bundle. NXNetworkCore borrows generateXOxbelReq and kErrorDomain from here, so a change to
 * either reaches both cores.
 */
#include "net/AFNetworkCore.h"

#include "Digest.h"
#include "NSBundle.h"
#include "NSLog.h"
#include "common/AccountManager.h"
#include "net/AppSecrets.h"
#include "net/NXAccountManager.h"
#include "net/NXServerConfig.h"
#include "net/RequestSigning.h"
#include "net/UIDeviceIdentifierAddition.h"

#include <array>

AFNetworkCore& AFNetworkCore::sharedCore()
{
    // Lives for the whole process (never destroyed, so its session's worker outlives static teardown).
    static AFNetworkCore* core = new AFNetworkCore();
    return *core;
}

AFNetworkCore::AFNetworkCore() : m_sessionManager(std::make_unique<NSURLSession>())
{
    m_sessionManager->setMaxConcurrentOperationCount(3);
}

int AFNetworkCore::maxConcurrentOperationCount() const
{
    return m_sessionManager->maxConcurrentOperationCount();
}

void AFNetworkCore::setMaxConcurrentOperationCount(int count)
{
    m_sessionManager->setMaxConcurrentOperationCount(count);
}

std::string AFNetworkCore::baseURLString()
{
    return "http://" + NXServerConfig::HTTPServerAddress() + ":" + NXServerConfig::HTTPServerPort() + "/travonix";
}

std::string AFNetworkCore::getURLStringByKey(const std::string& key)
{
    std::string path;
    auto table = NSBundle::mainBundle().sharedPlistResource("api_address");
    if (table && table->is_object()) {
        auto it = table->find(key);
        if (it != table->end() && it->is_string())
            path = it->get<std::string>();
    }
    // An unreadable table, an unknown key, an entry that is no string and an empty path all end up
    // here. The caller is not told: it still gets a URL, just the base, so this log line is the
    // only sign.
    if (path.empty())
        NSLog("api_address has no path for the URL key " + key);
    return baseURLString() + path;
}

std::optional<std::string> AFNetworkCore::resCodeMeaning(long code)
{
    auto table = NSBundle::mainBundle().sharedPlistResource("resCode");
    if (!table || !table->is_object())
        return std::nullopt;
    // The table's keys are text, so the code is looked up in decimal: code 12 is found under "12",
    // not under "012".
    auto it = table->find(std::to_string(code));
    if (it == table->end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

std::string AFNetworkCore::generateXOxbelReq(const std::string& urlString)
{
    // The stored session names the caller only while someone is signed in: a logout leaves it behind.
    const bool signedIn = AccountManager::loginStatus();
    std::string sid = signedIn ? NXAccountManager::readSID().value_or("") : std::string();
    std::string uid = signedIn ? NXAccountManager::readUID() : std::string();
    static constexpr std::array<const char*, 4> kAnonymousCalls = {"login.action", "register.action", "getCheckCode",
                                                                   "regUserByPhone"};
    bool anonymous = false;
    // The markers are matched anywhere in the whole URL and with case: "/user/login.action" is
    // anonymous, and so is "/autologin.action", but "/Login.action" is not. A new route whose name
    // contains a marker loses its identity here.
    for (const char* marker : kAnonymousCalls)
        anonymous = anonymous || urlString.find(marker) != std::string::npos;
    if (anonymous) {
        sid.clear();
        uid = "0";
    } else if (uid.empty()) {
        // Only the user id is filled in here. A session id read above stays in the header even
        // when its user id was empty.
        uid = "0";
    }
    // The session id comes last, so an anonymous caller's value has "0" in fifth place and ends in
    // a slash. The separators stay the same in number whoever calls.
    return "200/1/1/1/" + uid + "/" + UIDeviceIdentifierAddition::machineType() + "/" + randomUUIDString() + "/" + sid;
}

NSURLRequest AFNetworkCore::requestWithMethod(const std::string& method, const std::string& urlString,
                                              const nlohmann::json& parameters, bool needReqHeader,
                                              bool needSecHeader) const
{
    // The signature is made from the method, URL, parameters and secret alone; the headers added
    // below take no part in it.
    NSURLRequest request =
        RequestSigning::signedRequest(method, urlString, parameters, AppSecrets::newerCoreAppSecret());
    if (needReqHeader)
        request.setValue(generateXOxbelReq(urlString), "x-travonix-req");
    if (needSecHeader)
        request.setValue(RequestSigning::securityCode(parameters), "x-travonix-sec");
    return request;
}

Expected<NXResponseHeaderInfo> AFNetworkCore::acceptedHeader(const NSHTTPURLResponse* response,
                                                             const std::optional<NSError>& error)
{
    // The transport error goes first, so that its own code and text reach the caller rather than
    // the general 99999 of a missing response.
    if (error)
        return *error;
    if (!response)
        return NSError::make(kErrorDomain, 99999, "only http/https allowed");
    // A reply without the header is parsed as empty text, so the code NXResponseHeaderInfo gives
    // for that decides its fate. The HTTP status is not consulted.
    NXResponseHeaderInfo header(response->valueForHTTPHeaderField("x-travonix-res").value_or(""));
    if (header.resCode() != 0)
        return NSError::make(kErrorDomain, static_cast<long>(header.resCode()), "请求失败");
    return header;
}

Expected<AFNetworkCore::Reply> AFNetworkCore::replyOf(std::string body, const NSHTTPURLResponse* response,
                                                      const std::optional<NSError>& error)
{
    // Not const, unlike the header in dataTaskWithMethod, so that it can be moved into the reply
    // below.
    Expected<NXResponseHeaderInfo> header = acceptedHeader(response, error);
    if (!header)
        return header.error();
    return Reply{std::move(body), std::move(*header)};
}

std::shared_ptr<NSURLSessionDataTask>
AFNetworkCore::dataTaskWithMethod(const std::string& method, const std::string& urlString,
                                  const nlohmann::json& parameters, bool needReqHeader, bool needSecHeader,
                                  SuccessHandler successHandler, FailedHandler failedHandler)
{
    return m_sessionManager->dataTaskWithRequest(
        requestWithMethod(method, urlString, parameters, needReqHeader, needSecHeader),
        [successHandler = std::move(successHandler), failedHandler = std::move(failedHandler)](
            const std::string& body, const NSHTTPURLResponse* response, const std::optional<NSError>& error) {
            // The body goes to the handler as the session holds it, uncopied.
            const Expected<NXResponseHeaderInfo> header = acceptedHeader(response, error);
            // Either handler may be empty, and its outcome is then dropped. The return below keeps
            // a failure away from *header, which asserts that a value is present.
            if (!header) {
                if (failedHandler)
                    failedHandler(header.error());
                return;
            }
            if (successHandler)
                successHandler(body, *header);
        });
}
