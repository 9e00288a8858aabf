#pragma once

#include "SandboxUploads.h"

#include <httplib.h>

#include <cstddef>
#include <string>

class SandboxRequestContext;
class SandboxServer;

// Uploads: a file posted (multipart, field "uploadFile") to kPath is kept, the signed-in caller's
// when the identity header names their session, and served at the address it answers
// ("upload/..." below "/travonix/"), every reader from its one kept copy. A served file's type
// comes from its first bytes, never from what the uploader claimed. A file over
// SandboxUploads::kMaxFileBytes is refused with its reason (tooLargeText), from the body's stated
// length before any of it is read when that is over kMaxBodyBytes, else once the file's part is in.
class SandboxUploadRoutes {
public:
    static constexpr const char* kPath = "/travonix/UploadServlet";
    // Room for the form around the file: its boundaries, the part's headers, the other fields.
    static constexpr size_t kMaxFormBytesAroundFile = 64 * 1024;
    // The most body an upload may state: a file at its limit with its form.
    static constexpr size_t kMaxBodyBytes = SandboxUploads::kMaxFileBytes + kMaxFormBytesAroundFile;

    // The reason a file over the limit is refused, with the limit in MB.
    static std::string tooLargeText();
    // Answers the refusal of a file over the limit: 413, and the reason in the reply envelope.
    static void refuseTooLarge(httplib::Response& response);

    // Adds the routes of uploads to the server's routing table.
    static void addTo(SandboxServer& server);

private:
    static void store(SandboxServer& server, const httplib::Request& request, httplib::Response& response,
                      SandboxRequestContext& context);
    // Serves a stored upload for a GET of "/travonix/upload/..."; false when there is none.
    static bool serve(SandboxServer& server, const httplib::Request& request, httplib::Response& response);
    static std::string contentTypeOf(const std::string& bytes);
};
