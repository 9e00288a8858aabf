#pragma once

#include <httplib.h>

#include <string>
#include <string_view>

struct MHD_Connection;
struct MHD_Response;

// The HTTP server library's requests and replies in cpp-httplib's types, which the routes are
// written against: a request's method, target, path, parameters, headers and caller, its body's
// form fields and files; a reply's status, headers and body.
class SandboxHTTPMessages {
public:
    // A request whose headers are in. `target` is the request line's target as sent.
    static httplib::Request request(MHD_Connection* connection, const char* method, const std::string& target,
                                    const std::string& remoteAddress);
    // Reads the fields of a form body, or the parts of a multipart body, into the request.
    static void readBody(MHD_Connection* connection, httplib::Request& request);
    // A reply to queue (the caller destroys it). A body set by a content provider is read from it as
    // it is sent, kProvidedBlockBytes at a time.
    static constexpr size_t kProvidedBlockBytes = 32 * 1024;
    static MHD_Response* reply(const httplib::Response& response);

    // `text` with its %XX escapes decoded (and "+" as a space when `plusIsSpace`).
    static std::string decoded(std::string_view text, bool plusIsSpace);
    // The "k=v&k=v" pairs of a query or a form body, decoded, in the order sent.
    static void addParameters(std::string_view text, httplib::Params& params);
};
