#pragma once

#include "NSURLSession.h"
#include "net/ServiceAnswer.h"

#include <functional>

#include <memory>
#include <string>
#include <vector>

// Uploads one picture (or a list of files) as a multipart form to the server's upload servlet and
// answers on the main queue with the stored path. Made for each upload; it stays alive until its
// answer has been delivered.
class UploadFileCore : public std::enable_shared_from_this<UploadFileCore> {
public:
    static std::shared_ptr<UploadFileCore> create();

    // The stored path, or the failure: a file the server refused (with the reason its reply envelope
    // gives, else kRefusedCode with kRefusedText), a blank answer (a bad reply) or a failed transfer
    // (the session's error).
    void uploadFile(const std::string& bytes, ServiceAnswer<std::string> done);
    // Kind "audio" or "video", any other text an image.
    void uploadFile(const std::string& bytes, const std::string& fileType, ServiceAnswer<std::string> done);
    // Every item at once; an item without an answer is sent again, up to 3 attempts in all. `done`
    // gets the answers that came, in the order they arrived.
    void uploadFileArray(const std::vector<std::string>& files, bool lastIsAudio,
                         std::function<void(const std::vector<std::string>& answers)> done);

    // The form's field name, the server's answer for a file it refused, and the failure's text.
    static constexpr const char* kFieldName = "uploadFile";
    static constexpr const char* kUploadFailedText = "upload failed";
    static constexpr long kRefusedCode = -1;
    static constexpr const char* kRefusedText = "上传失败";
    static constexpr double kTimeoutInterval = 10.0;
    static constexpr double kListTimeoutInterval = 2.0;

    // Content type and file name for a kind of file.
    struct FileKind {
        std::string contentType;
        std::string fileName;
    };
    static FileKind kindForType(const std::string& fileType);

    // The form before the file's bytes: the boundary line, the disposition of the field "uploadFile"
    // with the file name, and the content type, each line ended by CRLF, then an empty line.
    std::string topStringWithMimeType(const std::string& mimeType, const std::string& fileName) const;
    // The form after the file's bytes: the field "submit" holding "Submit", then the closing boundary.
    std::string bottomString() const;
    // This uploader's boundary, chosen at random when it is created.
    const std::string& boundary() const { return m_boundary; }
    // The upload request for one file: the top text, the bytes and the bottom text, with the
    // identity header of the signed-in user.
    NSURLRequest requestForFile(const std::string& bytes, const std::string& fileType, double timeout) const;

private:
    UploadFileCore();
    void sendListItem(size_t index, const std::string& bytes, const std::string& fileType, int attempt,
                      std::shared_ptr<struct UploadListState> state);

    std::string m_boundary;
};
