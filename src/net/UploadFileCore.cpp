/*
 * Builds multipart form uploads and sends them, for one file or for a list. A single upload goes
 * from requestForFile through the session to storedPathOf, which turns the reply into a path or an
 * error before the caller's callback runs. A list upload starts all its items together; they share
 * one UploadListState, which gathers the replies and counts the items still open. The completion
 * handlers hold the uploader by shared_ptr, so it has to be owned by one, as create() arranges.
 */
#include "net/UploadFileCore.h"

#include "Digest.h"
#include "Dispatch.h"
#include "NSLog.h"
#include "common/NXText.h"
#include "net/AFNetworkCore.h"
#include "net/NXServerPaths.h"
#include "net/ReplyEnvelope.h"
#include "net/ServiceFailure.h"

// What a list upload keeps while its items are under way.
struct UploadListState {
    // Items not yet settled: an item counts until it has a reply or has used up its attempts, so a
    // retry leaves the number unchanged.
    size_t pending = 0;
    std::vector<std::string> answers;
    std::function<void(const std::vector<std::string>&)> done;
};

namespace {

// The stored path of an answer, or the failure it stands for. A stored path is never a reply
// envelope: one is a refusal (413 for a file over the limit), told with the server's reason when it
// gives one.
Expected<std::string> storedPathOf(const std::string& body, const std::optional<NSError>& error)
{
    const NSError refused = ServiceError::server(UploadFileCore::kRefusedCode, UploadFileCore::kRefusedText);
    // Looked for before the error, because a refusal can arrive with both a body and a failing
    // status, and the server's own reason tells the user more than the session's error.
    if (const auto envelope = ReplyEnvelope::read(body)) {
        NSError reason = envelope->failure();
        // An envelope without a server reason, or with a blank one, falls back to code -1 and the
        // fixed refusal text.
        const bool given =
            reason.domain == ServiceError::kServerDomain && !NXText::isBlankString(reason.localizedDescription);
        return given ? std::move(reason) : refused;
    }
    if (error)
        return *error;
    // The refusal can also come as plain text without any error; unchecked, "upload failed" would
    // be returned as a stored path.
    if (body == UploadFileCore::kUploadFailedText)
        return refused;
    if (NXText::isBlankString(body))
        return ServiceError::badReply();
    return body;
}

} // namespace

std::shared_ptr<UploadFileCore> UploadFileCore::create()
{
    // The constructor is private, which std::make_shared cannot reach, hence the plain new.
    return std::shared_ptr<UploadFileCore>(new UploadFileCore());
}

// A random boundary, unlike a fixed word, is practically never found inside a file's bytes.
UploadFileCore::UploadFileCore() : m_boundary("TravonixBoundary-" + randomUUIDString()) {}

UploadFileCore::FileKind UploadFileCore::kindForType(const std::string& fileType)
{
    if (fileType == "audio")
        return {"audio/amr", "1.amr"};
    if (fileType == "video")
        return {"video/mp4", "1.mp4"};
    return {"image/png", "头像1.png"};
}

std::string UploadFileCore::topStringWithMimeType(const std::string& mimeType, const std::string& fileName) const
{
    // The last header line ends with two CRLFs: the second is the empty line after which the
    // file's bytes begin.
    return "--" + m_boundary + "\r\n" + "Content-Disposition: form-data; name=\"" + kFieldName + "\"; filename=\"" +
           fileName + "\"\r\n" + "Content-Type: " + mimeType + "\r\n\r\n";
}

std::string UploadFileCore::bottomString() const
{
    // The CRLF before a boundary line belongs to the delimiter, so the file's bytes stay unchanged.
    return "\r\n--" + m_boundary + "\r\n" + "Content-Disposition: form-data; name=\"submit\"\r\n\r\n" + "Submit\r\n" +
           "--" + m_boundary + "--\r\n";
}

NSURLRequest UploadFileCore::requestForFile(const std::string& bytes, const std::string& fileType, double timeout) const
{
    const FileKind kind = kindForType(fileType);
    NSURLRequest request;
    request.method = "POST";
    request.url = NXServerPaths::fileUploadPath();
    request.timeoutInterval = timeout;
    // The boundary in this body and the one in the Content-Type header must be the same, or the
    // server cannot split the form; both come from m_boundary.
    request.body = topStringWithMimeType(kind.contentType, kind.fileName) + bytes + bottomString();
    // Set once the body is complete, as it counts the bytes of the whole form and not just the
    // file's.
    request.setValue(std::to_string(request.body.size()), "Content-Length");
    request.setValue("multipart/form-data; boundary=" + m_boundary, "Content-Type");
    // The identity header ties the file to the signed-in user, whose pictures the server keeps.
    request.setValue(AFNetworkCore::generateXOxbelReq(request.url), "x-travonix-req");
    return request;
}

void UploadFileCore::uploadFile(const std::string& bytes, ServiceAnswer<std::string> done)
{
    uploadFile(bytes, "image", std::move(done));
}

void UploadFileCore::uploadFile(const std::string& bytes, const std::string& fileType, ServiceAnswer<std::string> done)
{
    NSURLRequest request = requestForFile(bytes, fileType, kTimeoutInterval);
    const FileKind kind = kindForType(fileType);
    NSLog(topStringWithMimeType(kind.contentType, kind.fileName) + "\n" + bottomString());
    // The answer is read off the main thread.
    auto task = NSURLSession::sharedSession().dataTaskWithRequest<Expected<std::string>>(
        std::move(request),
        [](std::string body, const NSHTTPURLResponse*, const std::optional<NSError>& error) {
            return storedPathOf(body, error);
        },
        [self = shared_from_this(), done = std::move(done)](Expected<std::string> path) {
            if (done)
                done(std::move(path));
        });
    task->resume();
}

void UploadFileCore::uploadFileArray(const std::vector<std::string>& files, bool lastIsAudio,
                                     std::function<void(const std::vector<std::string>& answers)> done)
{
    auto state = std::make_shared<UploadListState>();
    // The full count is set before the first item is sent, so an early reply cannot bring it to
    // zero while others are still to be started.
    state->pending = files.size();
    state->done = std::move(done);
    // With no items nothing would ever count down to zero, so the empty answer is sent from here.
    // It is queued rather than called directly, so `done` does not run before this method has
    // returned.
    if (files.empty()) {
        dispatch_async(dispatch_get_main_queue(), [self = shared_from_this(), state] {
            if (state->done)
                state->done(state->answers);
        });
        return;
    }
    for (size_t i = 0; i < files.size(); ++i) {
        // With three files and lastIsAudio set, items 0 and 1 go as images and item 2 as audio.
        const bool audio = lastIsAudio && i + 1 == files.size();
        sendListItem(i, files[i], audio ? "audio" : "image", 1, state);
    }
}

void UploadFileCore::sendListItem(size_t index, const std::string& bytes, const std::string& fileType, int attempt,
                                  std::shared_ptr<UploadListState> state)
{
    auto self = shared_from_this();
    auto task = NSURLSession::sharedSession().dataTaskWithRequest(
        requestForFile(bytes, fileType, kListTimeoutInterval),
        [self, index, bytes, fileType, attempt, state](const std::string& body, const NSHTTPURLResponse*,
                                                       const std::optional<NSError>& error) {
            // An empty reply counts as a failed attempt just like an error. Refusal texts and
            // envelopes are not looked for here, unlike in storedPathOf.
            if (error || body.empty()) {
                NSLog("uploadFileError--" + std::to_string(attempt) + "  " +
                      (error ? error->localizedDescription : std::string("empty reply")));
                // Attempts 1 and 2 send the item again and return before the countdown below. A
                // third failure falls through to it and adds no answer.
                if (attempt < 3) {
                    self->sendListItem(index, bytes, fileType, attempt + 1, state);
                    return;
                }
            } else {
                // The body is kept as received, and its place shows arrival order, not the
                // position of the file in the list.
                state->answers.push_back(body);
            }
            // Reached once per item, so the last one to settle delivers the result. If one of
            // three files fails three times, `done` gets two answers.
            if (--state->pending == 0 && state->done)
                state->done(state->answers);
        });
    task->resume();
}
