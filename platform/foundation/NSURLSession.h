#pragma once

#include "MultipartFormData.h"
#include "NSError.h"
#include "NSHTTPURLResponse.h"
#include "NSURLRequest.h"
#include "URLEncoding.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The key of a status error's userInfo that holds the reply's body, as binary JSON (a body may be
// no text at all).
inline constexpr const char* NSURLErrorFailingResponseDataKey = "NSURLErrorFailingResponseDataKey";

// One transfer made by a session; it starts only when resumed.
class NSURLSessionDataTask {
public:
    enum class State { Suspended, Running, Canceling, Completed };
    virtual ~NSURLSessionDataTask() = default;
    virtual void resume() = 0; // starts the transfer; a task does nothing until resumed
    virtual void cancel() = 0; // completes with NSURLErrorCancelled unless already completed
    virtual State state() const = 0;
    virtual const NSURLRequest& originalRequest() const = 0;
};

// An HTTP session over libcurl: one worker thread runs the transfers (at most
// `maxConcurrentOperationCount` at once), and every completion runs on the main queue, exactly once.
// A transport error, a time-out or a status outside 200-299 is an error; the response and body are
// handed over with it when there was a reply. A reply that is no HTTP the session can read (a status
// line of another protocol, a body whose encoding is broken) is NSURLErrorBadServerResponse too.
class NSURLSession {
public:
    using Completion = std::function<void(const std::string& body, const NSHTTPURLResponse* response,
                                          const std::optional<NSError>& error)>;

    static NSURLSession& sharedSession();
    NSURLSession();
    ~NSURLSession();
    NSURLSession(const NSURLSession&) = delete;
    NSURLSession& operator=(const NSURLSession&) = delete;

    std::shared_ptr<NSURLSessionDataTask> dataTaskWithRequest(NSURLRequest request, Completion completion);

    // A task whose outcome is read off the main thread: once the transfer ends, `read` runs on a
    // background queue (on the thread that cancels, times out or stops the task for those outcomes,
    // which carry no body) and `completion` gets what it made on the main queue, exactly once. A task
    // cancelled while its reply is read completes as cancelled; what was read is dropped.
    template <class T>
    std::shared_ptr<NSURLSessionDataTask> dataTaskWithRequest(
        NSURLRequest request,
        std::function<T(std::string body, const NSHTTPURLResponse* response, const std::optional<NSError>& error)> read,
        std::function<void(T read)> completion)
    {
        return readingTask(
            std::move(request),
            [read = std::move(read)](std::string body, const NSHTTPURLResponse* response,
                                     const std::optional<NSError>& error) -> std::shared_ptr<void> {
                return std::make_shared<T>(read(std::move(body), response, error));
            },
            [completion = std::move(completion)](std::shared_ptr<void> read) {
                if (completion)
                    completion(std::move(*static_cast<T*>(read.get())));
            });
    }

    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);

    // Transfers of all sessions that were resumed and whose completion is not yet posted.
    static int transfersInFlight();

    // Every header the session adds to each request (language and user agent by default).
    std::vector<std::pair<std::string, std::string>> defaultHeaders() const;

    // The untyped form of a reading task.
    using Reader = std::function<std::shared_ptr<void>(std::string body, const NSHTTPURLResponse* response,
                                                       const std::optional<NSError>& error)>;
    using ReadCompletion = std::function<void(std::shared_ptr<void> read)>;
    std::shared_ptr<NSURLSessionDataTask> readingTask(NSURLRequest request, Reader read, ReadCompletion completion);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};
