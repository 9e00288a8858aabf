#include "net/NXNetworkCore.h"

#include "common/ModelMapping.h"
#include "net/AFNetworkCore.h"
#include "net/AppSecrets.h"
#include "net/RequestSigning.h"
#include "net/ServiceCall.h"

NXNetworkCore& NXNetworkCore::sharedCore()
{
    // Lives for the whole process (never destroyed, so its session's worker outlives static teardown).
    static NXNetworkCore* core = new NXNetworkCore();
    return *core;
}

NXNetworkCore::NXNetworkCore() : m_sessionManager(std::make_unique<NSURLSession>())
{
    m_sessionManager->setMaxConcurrentOperationCount(3);
}

int NXNetworkCore::maxConcurrentOperationCount() const
{
    return m_sessionManager->maxConcurrentOperationCount();
}

void NXNetworkCore::setMaxConcurrentOperationCount(int count)
{
    m_sessionManager->setMaxConcurrentOperationCount(count);
}

std::shared_ptr<NSURLSessionDataTask> NXNetworkCore::dataTaskWithMethod(const std::string& method,
                                                                        const std::string& urlString,
                                                                        const nlohmann::json& parameters,
                                                                        SuccessHandler successHandler,
                                                                        FailedHandler failedHandler)
{
    return makeTask(method, urlString, parameters, kTimeoutInterval, false, std::move(successHandler),
                    std::move(failedHandler));
}

std::shared_ptr<NSURLSessionDataTask> NXNetworkCore::dataTaskWithMethod(const std::string& method,
                                                                        const std::string& urlString,
                                                                        const nlohmann::json& parameters, long timeout,
                                                                        SuccessHandler successHandler,
                                                                        FailedHandler failedHandler)
{
    // The shared session serves this form too: the time-out is a property of each request here.
    return makeTask(method, urlString, parameters, static_cast<double>(timeout), true, std::move(successHandler),
                    std::move(failedHandler));
}

std::shared_ptr<NSURLSessionDataTask> NXNetworkCore::bodyTask(const std::string& urlString,
                                                              const nlohmann::json& parameters,
                                                              std::function<void(const std::string& body)> replied,
                                                              FailedHandler failedHandler)
{
    return signedTask("POST", urlString, parameters, kTimeoutInterval, std::move(replied), std::move(failedHandler));
}

std::shared_ptr<NSURLSessionDataTask> NXNetworkCore::signedTask(const std::string& method, const std::string& urlString,
                                                                const nlohmann::json& parameters, double timeout,
                                                                std::function<void(const std::string& body)> replied,
                                                                FailedHandler failedHandler)
{
    NSURLRequest request =
        RequestSigning::signedRequest(method, urlString, parameters, AppSecrets::olderCoreAppSecret());
    request.timeoutInterval = timeout;
    // The older core names the caller as the newer one does.
    request.setValue(AFNetworkCore::generateXOxbelReq(urlString), "x-travonix-req");

    return m_sessionManager->dataTaskWithRequest(
        std::move(request),
        [replied = std::move(replied), failedHandler = std::move(failedHandler)](
            const std::string& body, const NSHTTPURLResponse* response, const std::optional<NSError>& error) {
            if (error)
                return ServiceError::report(failedHandler, *error);
            if (!response)
                return ServiceError::report(
                    failedHandler, NSError::make(AFNetworkCore::kErrorDomain, 99999, "only http/https allowed."));
            replied(body);
        });
}

std::shared_ptr<NSURLSessionDataTask> NXNetworkCore::makeTask(const std::string& method, const std::string& urlString,
                                                              const nlohmann::json& parameters, double timeout,
                                                              bool emptyResultIsSuccess, SuccessHandler successHandler,
                                                              FailedHandler failedHandler)
{
    ServiceRequest reading;
    reading.core = RequestCore::Older;
    if (emptyResultIsSuccess)
        reading.emptyCode = 600;
    auto failed = [reading, failedHandler](const NSError& error) {
        ServiceError::report(failedHandler, ServiceCall::readFailure(error, reading));
    };
    return signedTask(
        method, urlString, parameters, timeout,
        [reading = std::move(reading), successHandler = std::move(successHandler),
         failedHandler](const std::string& body) {
            auto reply = ServiceCall::readReply(body, reading);
            if (!reply)
                return ServiceError::report(failedHandler, reply.error());
            const std::string message = reply->messageText().value_or("");
            if (successHandler)
                successHandler(message, ServiceCall::payloadOf(*reply));
        },
        std::move(failed));
}
