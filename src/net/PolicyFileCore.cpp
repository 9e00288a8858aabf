/*
 * Downloads a policy PDF, checks it and keeps it under a name derived from its address.
 * downloadPolicy picks the signed or the plain route by host, and both routes end in the same two
 * closures: received, which runs savePolicy and answers with the path, and fail, which logs and
 * answers with the error. The task is returned without being resumed, so the caller has to start
 * it.
 */
#include "net/PolicyFileCore.h"

#include "NSFileManager.h"
#include "NSLog.h"
#include "NSURLSession.h"
#include "net/AFNetworkCore.h"
#include "net/ServerAddress.h"
#include "net/ServiceFailure.h"

#include <cctype>
#include <cstdint>

namespace {

// Whether the file ends as a whole PDF does: "startxref", the offset of its table (within the
// file) and "%%EOF". A download cut short or a file that is no document does not; what is inside
// is read once, by the viewer.
bool endsAsAPDF(const std::string& body)
{
    // The last "startxref" must begin within the final 1024 bytes; a shorter body is searched
    // whole.
    const size_t tail = body.size() > 1024 ? body.size() - 1024 : 0;
    const size_t mark = body.rfind("startxref");
    if (mark == std::string::npos || mark < tail)
        return false;
    size_t at = mark + 9;
    const auto skipSpace = [&] {
        while (at < body.size() && std::isspace(static_cast<unsigned char>(body[at])))
            ++at;
    };
    skipSpace();
    uint64_t offset = 0;
    // At most 19 digits are taken, which always fit in 64 bits, so the sum cannot wrap. A longer
    // number fails the checks below.
    const size_t digits = at;
    while (at < body.size() && std::isdigit(static_cast<unsigned char>(body[at])) && at - digits < 19)
        offset = offset * 10 + uint64_t(body[at++] - '0');
    // Needs at least one digit and an offset inside the file: in a body of 5000 bytes, 4999 passes
    // and 5000 does not.
    if (at == digits || offset >= body.size())
        return false;
    skipSpace();
    return body.compare(at, 5, "%%EOF") == 0;
}

// Keeps a downloaded policy that can be shown; the reason it is not kept otherwise.
std::optional<std::string> savePolicy(const std::string& address, const std::string& body)
{
    // The checks run before anything is written, so a refused body creates no file. A body shorter
    // than five bytes simply compares unequal.
    if (body.compare(0, 5, "%PDF-") != 0)
        return "the reply is not a PDF file";
    // Needed for both routes, since the request core's call below is given no size limit. Exactly
    // 8388608 bytes still pass.
    if (static_cast<int64_t>(body.size()) > PolicyFileCore::kMaximumPolicyFileSize)
        return "the file is larger than a policy may be";
    if (!endsAsAPDF(body))
        return "the PDF file is damaged";
    const std::string path = PolicyFileCore::policyFilePath(address);
    if (!NSFileManager::defaultManager().createFileAtPath(path, body, true))
        return "it could not be written to " + path;
    return std::nullopt;
}

} // namespace

std::string PolicyFileCore::policyFilePath(const std::string& address)
{
    const std::string path = ServerAddress::parse(address).path;
    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    // A path ending in "/P-12.pdf" gives "P-12" and so the file "dianzibaodan_P-12.pdf". The
    // suffix comes off first, or the filter below would drop only its dot and leave "P-12pdf".
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0)
        name.resize(name.size() - 4);
    // Only plain characters, so the name never leaves Documents.
    std::string safe;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')
            safe += c;
    // If the filter leaves nothing, the underscore goes too and the file is "dianzibaodan.pdf".
    safe = safe.substr(0, 96);
    return NSFileManager::documentsDirectory() + "/dianzibaodan" + (safe.empty() ? "" : "_" + safe) + ".pdf";
}

std::shared_ptr<NSURLSessionDataTask> PolicyFileCore::downloadPolicy(const std::string& address,
                                                                     ServiceAnswer<std::string> answer)
{
    // Holds its own copy of the answer, because it may run after this function has returned; an
    // empty answer is allowed.
    auto fail = [answer](const NSError& error) {
        NSLog("electronic policy download failed: " + error.localizedDescription);
        if (answer)
            answer(error);
    };
    const ServerAddress parts = ServerAddress::parse(address);
    if (parts.scheme != "http" && parts.scheme != "https") {
        // The failure is answered before this call returns, so a caller must be ready for it
        // before it sees the null task.
        fail(ServiceError::notSent("not an http address"));
        return nullptr;
    }
    // The address is copied as well: the path is worked out again from it after saving, and must
    // match the one savePolicy wrote to.
    auto received = [address, answer, fail](const std::string& body) {
        if (auto problem = savePolicy(address, body))
            return fail(ServiceError::badReply(*problem));
        if (answer)
            answer(policyFilePath(address));
    };
    if (ServerAddress::isOwnServer(address)) {
        return AFNetworkCore::sharedCore().dataTaskWithMethod(
            "GET", address, nullptr, false, false,
            [received](const std::string& body, const NXResponseHeaderInfo&) { received(body); }, fail);
    }
    // The plain request carries only the address and the size limit, no signature.
    NSURLRequest request;
    request.url = address;
    request.maximumResponseSize = kMaximumPolicyFileSize;
    return NSURLSession::sharedSession().dataTaskWithRequest(
        request,
        [received, fail](const std::string& body, const NSHTTPURLResponse*, const std::optional<NSError>& error) {
            if (error)
                fail(*error);
            else
                received(body);
        });
}
