#pragma once

#include "NSURLSession.h"
#include "net/Expected.h"
#include "net/ServiceFailure.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The older request core: signs with its own secret, adds no headers and ends each request after
// 10 seconds. Its data tasks unwrap the reply envelope ("resultCode", "resultMsg", "msg") as every
// service call does (ServiceCall::readReply).
class NXNetworkCore {
public:
    using SuccessHandler = std::function<void(const std::string& message, const nlohmann::json& payload)>;
    // Transport failures as the session reports them; a non-success result code as
    // ServiceError::server(code, "resultMsg"); an unreadable body, or a reply that is no reply (a
    // status outside 2xx, bytes that are no HTTP), as ServiceCall::readReply / readFailure read it.
    using FailedHandler = ServiceFailure;

    static NXNetworkCore& sharedCore();

    // The task, not yet started. Exactly one handler runs per task, on the main queue.
    std::shared_ptr<NSURLSessionDataTask> dataTaskWithMethod(const std::string& method, const std::string& urlString,
                                                             const nlohmann::json& parameters,
                                                             SuccessHandler successHandler,
                                                             FailedHandler failedHandler);
    // The same with a time-out of its own (whole seconds); a result code of 600 counts as success too.
    std::shared_ptr<NSURLSessionDataTask> dataTaskWithMethod(const std::string& method, const std::string& urlString,
                                                             const nlohmann::json& parameters, long timeout,
                                                             SuccessHandler successHandler,
                                                             FailedHandler failedHandler);

    // A signed "POST" with the core's own time-out, whose outcome (the reply's body, or the failure as
    // the session reports it) `read` reads off the main thread; `done` gets what it made, on the main
    // queue, exactly once. Not yet started.
    template <class T>
    std::shared_ptr<NSURLSessionDataTask> readingTask(const std::string& urlString, const nlohmann::json& parameters,
                                                      std::function<T(Expected<std::string> body)> read,
                                                      std::function<void(T read)> done)
    {
        return readingTask("POST", urlString, parameters, kTimeoutInterval, std::move(read), std::move(done));
    }

    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);
    NSURLSession& sessionManager() { return *m_sessionManager; }

    static constexpr double kTimeoutInterval = 10.0;
    // Code and text of a reply body that is not a JSON envelope object.
    static constexpr long kBadEnvelopeCode = ServiceError::kBadReplyCode;
    static constexpr const char* kBadEnvelopeText = ServiceError::kBadReplyText;

private:
    NXNetworkCore();
    std::shared_ptr<NSURLSessionDataTask> makeTask(const std::string& method, const std::string& urlString,
                                                   const nlohmann::json& parameters, double timeout,
                                                   bool emptyResultIsSuccess, SuccessHandler successHandler,
                                                   FailedHandler failedHandler);
    template <class T>
    std::shared_ptr<NSURLSessionDataTask>
    readingTask(const std::string& method, const std::string& urlString, const nlohmann::json& parameters,
                double timeout, std::function<T(Expected<std::string> body)> read, std::function<void(T read)> done)
    {
        return m_sessionManager->dataTaskWithRequest<T>(
            signedRequest(method, urlString, parameters, timeout),
            [read = std::move(read)](std::string body, const NSHTTPURLResponse* response,
                                     const std::optional<NSError>& error) {
                return read(bodyOf(std::move(body), response, error));
            },
            std::move(done));
    }
    static NSURLRequest signedRequest(const std::string& method, const std::string& urlString,
                                      const nlohmann::json& parameters, double timeout);
    // The body of a transfer's outcome, or the failure as the session reports it.
    static Expected<std::string> bodyOf(std::string body, const NSHTTPURLResponse* response,
                                        const std::optional<NSError>& error);
    std::unique_ptr<NSURLSession> m_sessionManager;
};
