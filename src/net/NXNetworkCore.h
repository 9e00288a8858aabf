#pragma once

#include "NSURLSession.h"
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

    // A signed "POST" with the core's own time-out, whose raw body reaches `replied`; the reply is not
    // read here. Not yet started.
    std::shared_ptr<NSURLSessionDataTask> bodyTask(const std::string& urlString, const nlohmann::json& parameters,
                                                   std::function<void(const std::string& body)> replied,
                                                   FailedHandler failedHandler);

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
    std::shared_ptr<NSURLSessionDataTask> signedTask(const std::string& method, const std::string& urlString,
                                                     const nlohmann::json& parameters, double timeout,
                                                     std::function<void(const std::string& body)> replied,
                                                     FailedHandler failedHandler);
    std::unique_ptr<NSURLSession> m_sessionManager;
};
