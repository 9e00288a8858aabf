#include "net/NXNetworkCore.h"

#include "common/ModelMapping.h"
#include "net/AFNetworkCore.h"
#include "net/AppSecrets.h"
#include "net/ReplyEnvelope.h"
#include "net/RequestSigning.h"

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

std::string NXNetworkCore::baseURLString()
{
    return AFNetworkCore::baseURLString();
}

std::string NXNetworkCore::getURLStringByKey(const std::string& key)
{
    return AFNetworkCore::getURLStringByKey(key);
}

std::optional<std::string> NXNetworkCore::resCodeMeaning(long code)
{
    return AFNetworkCore::resCodeMeaning(code);
}

std::string NXNetworkCore::paramString(const nlohmann::json& parameters)
{
    return RequestSigning::paramString(parameters);
}

std::string NXNetworkCore::timestamp()
{
    return RequestSigning::timestamp();
}

std::string NXNetworkCore::sign(const nlohmann::json& parameters, const std::string& time)
{
    return RequestSigning::sign(parameters, time, AppSecrets::olderCoreAppSecret());
}

nlohmann::json NXNetworkCore::handleParamsForSign(const nlohmann::json& parameters)
{
    return RequestSigning::handleParamsForSign(parameters, AppSecrets::olderCoreAppSecret());
}

std::string NXNetworkCore::securityCode(const nlohmann::json& parameters)
{
    return RequestSigning::securityCode(parameters);
}

std::string NXNetworkCore::md5(const std::string& text)
{
    return AFNetworkCore::md5(text);
}

std::string NXNetworkCore::GUID()
{
    return AFNetworkCore::GUID();
}

std::string NXNetworkCore::parameterStringFromDictionary(const nlohmann::json& parameters)
{
    return RequestSigning::parameterStringFromDictionary(parameters);
}

std::shared_ptr<NSURLSessionDataTask> NXNetworkCore::dataTaskWithMethod(const std::string& method,
                                                                        const std::string& urlString,
                                                                        const nlohmann::json& parameters,
                                                                        SuccessHandler successHandler,
                                                                        FailedHandler failedHandler)
{
    return makeTask(*m_sessionManager, method, urlString, parameters, kTimeoutInterval, false,
                    std::move(successHandler), std::move(failedHandler));
}

std::shared_ptr<NSURLSessionDataTask> NXNetworkCore::dataTaskWithMethod(const std::string& method,
                                                                        const std::string& urlString,
                                                                        const nlohmann::json& parameters, long timeout,
                                                                        SuccessHandler successHandler,
                                                                        FailedHandler failedHandler)
{
    // The shared session serves this form too: the time-out is a property of each request here.
    return makeTask(*m_sessionManager, method, urlString, parameters, static_cast<double>(timeout), true,
                    std::move(successHandler), std::move(failedHandler));
}

std::shared_ptr<NSURLSessionDataTask> NXNetworkCore::makeTask(NSURLSession& session, const std::string& method,
                                                              const std::string& urlString,
                                                              const nlohmann::json& parameters, double timeout,
                                                              bool emptyResultIsSuccess, SuccessHandler successHandler,
                                                              FailedHandler failedHandler)
{
    NSURLRequest request =
        RequestSigning::signedRequest(method, urlString, parameters, AppSecrets::olderCoreAppSecret());
    request.timeoutInterval = timeout;
    // The older core names the caller as the newer one does.
    request.setValue(AFNetworkCore::generateXOxbelReq(urlString), "x-travonix-req");

    return session.dataTaskWithRequest(
        std::move(request),
        [emptyResultIsSuccess, successHandler = std::move(successHandler), failedHandler = std::move(failedHandler)](
            const std::string& body, const NSHTTPURLResponse* response, const std::optional<NSError>& error) {
            auto fail = [&failedHandler](const NSError& failure) { ServiceError::report(failedHandler, failure); };
            if (error)
                return fail(*error);
            if (!response)
                return fail(NSError::make(AFNetworkCore::kErrorDomain, 99999, "only http/https allowed."));
            auto envelope = ReplyEnvelope::read(body);
            // A body that is not an envelope object is a failure, never a success without payload.
            if (!envelope)
                return fail(ServiceError::badReply());
            // An envelope without a readable result code says nothing of success: treat it as a bad reply.
            // Success is the text "0" only; a zero of another kind is as unreadable as no code.
            const std::optional<int64_t> readCode =
                envelope->resultCode ? ModelMapping::integerOf(*envelope->resultCode) : std::nullopt;
            if (!envelope->succeeded() && (!readCode || *readCode == 0))
                return fail(ServiceError::badReply());
            const long code = envelope->succeeded() ? 0 : static_cast<long>(*readCode);
            const std::string message = envelope->messageText().value_or("");
            if (code != 0 && !(emptyResultIsSuccess && code == 600))
                return fail(ServiceError::server(code, message));
            const nlohmann::json payload = envelope->msg ? std::move(*envelope->msg) : nlohmann::json();
            if (successHandler)
                successHandler(message, payload);
        });
}
