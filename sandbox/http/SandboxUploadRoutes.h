#pragma once

#include <httplib.h>

#include <string>

class SandboxServer;

// Uploads: a file posted (multipart, field "uploadFile") to kPath is kept, the signed-in caller's
// when the identity header names their session, and served at the address it answers
// ("upload/..." below "/travonix/"), every reader from its one kept copy. A served file's type
// comes from its first bytes, never from what the uploader claimed.
class SandboxUploadRoutes {
public:
    static constexpr const char* kPath = "/travonix/UploadServlet";

    // Adds the routes of uploads to the server's routing table.
    static void addTo(SandboxServer& server);

private:
    static void store(SandboxServer& server, const httplib::Request& request, httplib::Response& response);
    // Serves a stored upload for a GET of "/travonix/upload/..."; false when there is none.
    static bool serve(SandboxServer& server, const httplib::Request& request, httplib::Response& response);
    static std::string contentTypeOf(const std::string& bytes);
};
