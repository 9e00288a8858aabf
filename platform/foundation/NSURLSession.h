#pragma once

#include "NSError.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One HTTP request as the application builds it.
struct NSURLRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers; // sent in this order
    std::string body;
    double timeoutInterval = 60.0;

    void setValue(const std::string& value, const std::string& header);
    std::optional<std::string> valueForHTTPHeaderField(const std::string& header) const;
};

// The reply's status line and headers (header names compare without regard to case).
struct NSHTTPURLResponse {
    long statusCode = 0;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> valueForHTTPHeaderField(const std::string& header) const;
};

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
// handed over with it when there was a reply.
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

    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);

    // Every header the session adds to each request (language and user agent by default).
    std::vector<std::pair<std::string, std::string>> defaultHeaders() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// Form and URL encoding as the phone's HTTP clients do it.
namespace URLEncoding {
// UTF-8 percent-escapes of everything but unreserved characters (A-Z a-z 0-9 - . _ ~).
std::string percentEscape(const std::string& text);
std::string percentUnescape(const std::string& text);
// key=value pairs joined by "&", keys in the JSON object's order, values written as text
// (strings as they are, numbers in decimal, booleans as 1/0, null as empty).
std::string formEncode(const nlohmann::json& parameters);
// Parses "a=1&b=2" back into an object of texts.
nlohmann::json formDecode(const std::string& text);
// The text a JSON value stands for in a form or a signature.
std::string valueText(const nlohmann::json& value);
} // namespace URLEncoding

// A multipart/form-data body with a random boundary and CRLF line ends.
class MultipartFormData {
public:
    MultipartFormData();
    void appendField(const std::string& name, const std::string& value);
    void appendFile(const std::string& name, const std::string& fileName, const std::string& mimeType,
                    const std::string& bytes);
    std::string contentType() const; // "multipart/form-data; boundary=..."
    std::string body() const;
    const std::string& boundary() const { return m_boundary; }

private:
    std::string m_boundary;
    std::string m_body;
};
