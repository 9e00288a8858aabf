/*
 * Takes in posted files and hands them back by address. store() records the request, checks the
 * form and the size, then has the state's uploads keep the file and answers the path they give;
 * serve() later looks that path up and streams the bytes under a type judged from their content. A
 * failed upload is answered in plain text, apart from an oversized one, which gets the 413
 * envelope.
 */
#include "SandboxUploadRoutes.h"

#include "SandboxIdentity.h"
#include "SandboxReply.h"
#include "SandboxServer.h"

#include <algorithm>

void SandboxUploadRoutes::addTo(SandboxServer& server)
{
    server.http().add("POST", kPath,
                      [&server](const httplib::Request& request, httplib::Response& response,
                                SandboxRequestContext& context) { store(server, request, response, context); });
    server.http().Get("/travonix/upload/.*",
                      [&server](const httplib::Request& request, httplib::Response& response, SandboxRequestContext&) {
                          // A method other than GET, or a path with no stored file, falls to the
                          // server's answer for unknown calls.
                          if (request.method != "GET" || !serve(server, request, response))
                              server.calls().unknown(request, response);
                      });
}

std::string SandboxUploadRoutes::tooLargeText()
{
    // Whole megabytes by integer division: a limit of 10,485,760 bytes would read as 10MB.
    return "文件过大，请上传不超过" + std::to_string(SandboxUploads::kMaxFileBytes / (1024 * 1024)) + "MB的文件";
}

void SandboxUploadRoutes::refuseTooLarge(httplib::Response& response)
{
    response.status = 413;
    response.set_header("x-travonix-res", "413/0///1");
    response.set_content(SandboxReply::envelopeText({{"resultCode", "413"}, {"resultMsg", tooLargeText()}}),
                         "application/json;charset=UTF-8");
}

// The kinds the application uploads (pictures, AMR audio, MP4 video); anything else is plain bytes,
// so that an uploaded page or script is never served as one.
std::string SandboxUploadRoutes::contentTypeOf(const std::string& bytes)
{
    // rfind with position 0 can match only at the start, so it tests a prefix without searching
    // the rest of a large file.
    if (bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0)
        return "image/png";
    if (bytes.rfind("\xFF\xD8\xFF", 0) == 0)
        return "image/jpeg";
    if (bytes.rfind("GIF87a", 0) == 0 || bytes.rfind("GIF89a", 0) == 0)
        return "image/gif";
    if (bytes.rfind("#!AMR", 0) == 0)
        return "audio/amr";
    // An MP4 opens with a four-byte box size, so its mark sits at bytes 4 to 7.
    if (bytes.size() > 8 && bytes.compare(4, 4, "ftyp") == 0)
        return "video/mp4";
    return "application/octet-stream";
}

bool SandboxUploadRoutes::serve(SandboxServer& server, const httplib::Request& request, httplib::Response& response)
{
    // The route's pattern guarantees the prefix, so "/travonix/upload/a" becomes "upload/a", the
    // form of path that store() answers.
    const std::string path = request.path.substr(std::char_traits<char>::length("/travonix/"));
    const auto bytes = server.uploadedFile(path);
    if (!bytes)
        return false;
    const std::string type = contentTypeOf(*bytes);
    response.set_header("X-Content-Type-Options", "nosniff");
    if (type == "application/octet-stream")
        response.set_header("Content-Disposition", "attachment");
    // Every reader of the file is served from its one kept copy, never a copy of its own.
    response.set_content_provider(bytes->size(), type, [bytes](size_t offset, size_t length, httplib::DataSink& sink) {
        // The provider runs after serve() has returned, so it holds `bytes` by value. It may be
        // called several times, each for a later offset, and min() keeps the last piece within the
        // file.
        return sink.write(bytes->data() + offset, std::min(length, bytes->size() - offset));
    });
    return true;
}

void SandboxUploadRoutes::store(SandboxServer& server, const httplib::Request& request, httplib::Response& response,
                                SandboxRequestContext& context)
{
    // Recorded before the checks below, so uploads they turn down are in the log too.
    server.requestLog().record(
        SandboxRecord{request.method, request.path, nlohmann::json::object(), request.headers, request.body, false});
    if (!request.is_multipart_form_data() || !request.has_file("uploadFile")) {
        response.set_content("upload failed", "text/plain; charset=utf-8");
        return;
    }
    const httplib::MultipartFormData file = request.get_file_value("uploadFile");
    if (file.content.empty()) {
        response.set_content("upload failed", "text/plain; charset=utf-8");
        return;
    }
    // A part over the limit within a body whose stated length was not: its size is known now.
    if (file.content.size() > SandboxUploads::kMaxFileBytes)
        return refuseTooLarge(response);
    const std::string userId = SandboxIdentity::of(request, server).caller;
    const std::string path = server.withState(context, [&](SandboxState& state) {
        return state.uploads().store(file.filename, file.content, file.content_type, request.remote_addr,
                                     state.clock().now(), userId);
    });
    // An empty path counts as a failed upload.
    response.set_content(path.empty() ? "upload failed" : path, "text/plain; charset=utf-8");
}
