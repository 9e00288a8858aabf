#pragma once

#include "NSError.h"
#include "NSURLSession.h"
#include "net/Expected.h"
#include "net/NXResponseHeaderInfo.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The newer request core: signs every request, can add the identity and security headers, and turns
// a non-zero result code of the reply header "x-travonix-res" into a failure. Hands the raw body over.
class AFNetworkCore {
public:
    using SuccessHandler = std::function<void(const std::string& body, const NXResponseHeaderInfo& header)>;
    using FailedHandler = std::function<void(const NSError& error)>;

    static AFNetworkCore& sharedCore();

    // The task, not yet started. Exactly one handler runs per task, on the main queue.
    std::shared_ptr<NSURLSessionDataTask> dataTaskWithMethod(const std::string& method, const std::string& urlString,
                                                             const nlohmann::json& parameters, bool needReqHeader,
                                                             bool needSecHeader, SuccessHandler successHandler,
                                                             FailedHandler failedHandler);

    // A reply the core accepted: its body and its reply header.
    struct Reply {
        std::string body;
        NXResponseHeaderInfo header;
    };
    // The same task, whose outcome (the accepted reply, or the failure the failed handler would get)
    // `read` reads off the main thread; `done` gets what it made, on the main queue, exactly once.
    template <class T>
    std::shared_ptr<NSURLSessionDataTask>
    readingTaskWithMethod(const std::string& method, const std::string& urlString, const nlohmann::json& parameters,
                          bool needReqHeader, bool needSecHeader, std::function<T(Expected<Reply> reply)> read,
                          std::function<void(T read)> done)
    {
        return m_sessionManager->dataTaskWithRequest<T>(
            requestWithMethod(method, urlString, parameters, needReqHeader, needSecHeader),
            [read = std::move(read)](std::string body, const NSHTTPURLResponse* response,
                                     const std::optional<NSError>& error) {
                return read(replyOf(std::move(body), response, error));
            },
            std::move(done));
    }

    // "http://<host>:<port>/travonix" from the server configuration.
    static std::string baseURLString();
    // The base URL followed by the key's path from "api_address.plist" (the base alone for an unknown key).
    static std::string getURLStringByKey(const std::string& key);
    // The text of "resCode.plist" for a reply-header code; nothing when the file or entry is missing.
    static std::optional<std::string> resCodeMeaning(long code);

    // The identity header "x-travonix-req" of a request to `urlString`: the signed-in user and session,
    // or the anonymous caller for the sign-in and sign-up calls.
    static std::string generateXOxbelReq(const std::string& urlString);

    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);
    NSURLSession& sessionManager() { return *m_sessionManager; }

    // The error domain of the core's own errors.
    static constexpr const char* kErrorDomain = "com.nxsoft.error";

private:
    AFNetworkCore();
    NSURLRequest requestWithMethod(const std::string& method, const std::string& urlString,
                                   const nlohmann::json& parameters, bool needReqHeader, bool needSecHeader) const;
    // What a transfer's outcome stands for: the accepted reply, or a transport failure, a reply that is
    // no HTTP or a non-zero code of the reply header.
    static Expected<Reply> replyOf(std::string body, const NSHTTPURLResponse* response,
                                   const std::optional<NSError>& error);
    // The reply header of a reply the core accepts, or the failure that `replyOf` would make.
    static Expected<NXResponseHeaderInfo> acceptedHeader(const NSHTTPURLResponse* response,
                                                         const std::optional<NSError>& error);
    std::unique_ptr<NSURLSession> m_sessionManager;
};
