/*
 * Translates between libmicrohttpd and cpp-httplib types in both directions. Coming in, request()
 * builds the request from its target and headers, and readBody() runs later, once the body has
 * been stored in it, because it picks the form or multipart reading by the Content-Type that
 * request() copied. Query and form body both go through addParameters() into the same params.
 * Going out, reply() either copies a finished body or hands the library a reader that pulls blocks
 * from the content provider.
 */
#include "SandboxHTTPMessages.h"

#include "URLEncoding.h"

#include <microhttpd.h>

#include <algorithm>
#include <cstring>

namespace {

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

MHD_Result addHeader(void* headers, MHD_ValueKind, const char* key, const char* value)
{
    // A header may come without a value, and a null pointer must not reach the std::string built
    // here.
    static_cast<httplib::Headers*>(headers)->emplace(key, value ? value : "");
    return MHD_YES;
}

// One piece of a multipart body: a part starts at offset 0, later pieces of it follow.
MHD_Result addPart(void* request, MHD_ValueKind, const char* key, const char* filename, const char* contentType,
                   const char*, const char* data, uint64_t offset, size_t size)
{
    auto& files = static_cast<httplib::Request*>(request)->files;
    const std::string name = key ? key : "";
    // A later piece whose name has no entry yet gets one too, so that the lookup below finds an
    // element to append to.
    if (offset == 0 || files.find(name) == files.end())
        files.emplace(name,
                      httplib::MultipartFormData{name, {}, filename ? filename : "", contentType ? contentType : ""});
    // Parts may share a name. The multimap keeps equal keys in the order they were added, so the
    // entry just before upper_bound is the newest, the one this piece continues.
    auto last = std::prev(files.upper_bound(name));
    last->second.content.append(data, size);
    return MHD_YES;
}

// What a reply of a content provider reads from: the provider (which holds what it serves, shared)
// and a sink that copies into the library's buffer of the connection.
struct Provided {
    httplib::ContentProvider provider;
    size_t length = 0;
};

ssize_t readProvided(void* context, uint64_t position, char* buffer, size_t most)
{
    auto* provided = static_cast<Provided*>(context);
    // Also keeps the subtraction below from wrapping around.
    if (position >= provided->length)
        return MHD_CONTENT_READER_END_OF_STREAM;
    size_t written = 0;
    httplib::DataSink sink;
    sink.write = [&](const char* data, size_t size) {
        // Takes no more than still fits in the library's buffer. The next read starts after the
        // bytes counted in `written`, so whatever was cut off here is asked for again.
        const size_t taken = std::min(size, most - written);
        std::memcpy(buffer + written, data, taken);
        written += taken;
        return true;
    };
    sink.is_writable = [] { return true; };
    // With a length of 70000 and blocks of 32768, the read at 65536 asks for the remaining 4464.
    const size_t wanted = std::min<uint64_t>(most, provided->length - position);
    // Returning 0 would tell the library to try again later, so a provider that wrote nothing ends
    // the reply as failed.
    if (!provided->provider(static_cast<size_t>(position), wanted, sink) || written == 0)
        return MHD_CONTENT_READER_END_WITH_ERROR;
    return static_cast<ssize_t>(written);
}

void freeProvided(void* context)
{
    // The library calls this when it destroys the response, which releases the provider and what
    // it holds.
    delete static_cast<Provided*>(context);
}

} // namespace

std::string SandboxHTTPMessages::decoded(std::string_view text, bool plusIsSpace)
{
    std::string escaped(text);
    // Pluses go before the escapes, so that an escaped plus survives: "a+b%2Bc" becomes "a b+c".
    if (plusIsSpace)
        std::replace(escaped.begin(), escaped.end(), '+', ' ');
    return URLEncoding::percentUnescape(escaped);
}

void SandboxHTTPMessages::addParameters(std::string_view text, httplib::Params& params)
{
    size_t start = 0;
    while (start < text.size()) {
        // The last pair has no '&' after it: its end is the text's size, and the start after that
        // ends the loop.
        const size_t end = std::min(text.find('&', start), text.size());
        const std::string_view pair = text.substr(start, end - start);
        if (!pair.empty()) {
            // Split at the first '=' and before decoding, so "a=b=c" gives "b=c" for a, and an
            // escaped '&' or '=' stays inside its value. A key without '=' gets an empty value.
            const size_t equals = pair.find('=');
            params.emplace(decoded(pair.substr(0, equals), true),
                           equals == std::string_view::npos ? std::string() : decoded(pair.substr(equals + 1), true));
        }
        start = end + 1;
    }
}

httplib::Request SandboxHTTPMessages::request(MHD_Connection* connection, const char* method, const std::string& target,
                                              const std::string& remoteAddress)
{
    httplib::Request request;
    request.method = method;
    request.target = target;
    request.version = "HTTP/1.1";
    request.remote_addr = remoteAddress;
    const size_t question = target.find('?');
    // Without a '?' the count is npos and the whole target is the path. A plus in a path stays a
    // plus.
    request.path = decoded(std::string_view(target).substr(0, question), false);
    if (question != std::string::npos)
        addParameters(std::string_view(target).substr(question + 1), request.params);
    MHD_get_connection_values(connection, MHD_HEADER_KIND, addHeader, &request.headers);
    return request;
}

void SandboxHTTPMessages::readBody(MHD_Connection* connection, httplib::Request& request)
{
    const std::string type = request.get_header_value("Content-Type");
    if (startsWith(type, "application/x-www-form-urlencoded")) {
        addParameters(request.body, request.params);
        return;
    }
    if (!startsWith(type, "multipart/form-data") || request.body.empty())
        return;
    MHD_PostProcessor* parts = MHD_create_post_processor(connection, 64 * 1024, addPart, &request);
    if (!parts)
        return;
    MHD_post_process(parts, request.body.data(), request.body.size());
    MHD_destroy_post_processor(parts);
}

MHD_Response* SandboxHTTPMessages::reply(const httplib::Response& response)
{
    // A body from a provider is read from it a block at a time as the connection can take it, so
    // that readers of one large body share it rather than each holding a copy.
    MHD_Response* reply =
        response.content_provider_
            ? MHD_create_response_from_callback(response.content_length_, kProvidedBlockBytes, readProvided,
                                                new Provided{response.content_provider_, response.content_length_},
                                                freeProvided)
            : MHD_create_response_from_buffer(response.body.size(), const_cast<char*>(response.body.data()),
                                              MHD_RESPMEM_MUST_COPY);
    if (!reply)
        return nullptr;
    // The library writes Content-Length itself from the size given above. The status is not part
    // of its response object: it is given when the reply is queued.
    for (const auto& [name, value] : response.headers)
        if (name != "Content-Length")
            MHD_add_response_header(reply, name.c_str(), value.c_str());
    return reply;
}
