/*
 * Sends requests signed with the older core's secret and judges a reply by its body, where the
 * newer core goes by a reply header. Both dataTaskWithMethod forms meet in makeTask, which has
 * ServiceCall::readBody turn the body into a reply or an error and then calls the matching
 * handler. The forms differ in their time-out and in whether an empty result counts as success.
 */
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
    // Each core owns its session, so these three operations are counted apart from the newer
    // core's three.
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
    // With false, makeTask leaves emptyCode at its default; only the form that takes a time-out
    // sets it to 600.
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

NSURLRequest NXNetworkCore::signedRequest(const std::string& method, const std::string& urlString,
                                          const nlohmann::json& parameters, double timeout)
{
    // The time-out and the identity header are set after signing and are not part of what is
    // signed. No security header is added in this core.
    NSURLRequest request =
        RequestSigning::signedRequest(method, urlString, parameters, AppSecrets::olderCoreAppSecret());
    request.timeoutInterval = timeout;
    // The older core names the caller as the newer one does.
    request.setValue(AFNetworkCore::generateXOxbelReq(urlString), "x-travonix-req");
    return request;
}

// Only transport failures and a missing response are errors at this stage. Neither the HTTP status
// nor the reply header is looked at, so a refusal by the server passes as a body and is left for
// readBody to find.
Expected<std::string> NXNetworkCore::bodyOf(std::string body, const NSHTTPURLResponse* response,
                                            const std::optional<NSError>& error)
{
    if (error)
        return *error;
    if (!response)
        return NSError::make(AFNetworkCore::kErrorDomain, 99999, "only http/https allowed.");
    return body;
}

std::shared_ptr<NSURLSessionDataTask> NXNetworkCore::makeTask(const std::string& method, const std::string& urlString,
                                                              const nlohmann::json& parameters, double timeout,
                                                              bool emptyResultIsSuccess, SuccessHandler successHandler,
                                                              FailedHandler failedHandler)
{
    // These settings are moved into the reading step below, because that step runs on the reply,
    // when this function's locals may be gone.
    ServiceRequest reading;
    reading.core = RequestCore::Older;
    if (emptyResultIsSuccess)
        reading.emptyCode = 600;
    return readingTask<ServiceCall::Reply>(
        method, urlString, parameters, timeout,
        [reading = std::move(reading)](Expected<std::string> body) { return ServiceCall::readBody(body, reading); },
        [successHandler = std::move(successHandler),
         failedHandler = std::move(failedHandler)](ServiceCall::Reply reply) {
            // The return ends the failure path here, so that the reply is dereferenced below only
            // when it holds a value.
            if (!reply)
                return ServiceError::report(failedHandler, reply.error());
            // A reply without a message text gives the success handler an empty string, so the
            // handler cannot tell a missing message from an empty one.
            const std::string message = reply->messageText().value_or("");
            if (successHandler)
                successHandler(message, ServiceCall::payloadOf(*reply));
        });
}
