// Reply bodies read outside the shared envelope reader: the account envelope with its failure, the
// id of a saved address at the top of the reply, and the version check's reply.
#include "accounts/AccountReply.h"
#include "app/VersionReply.h"
#include "usercenter/CommonInfoCore.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    const AccountReply reply = AccountReply::read(body);
    if (!reply.succeeded)
        reply.failure();
    CommonInfoCore::savedRecordId(body);
    VersionReply::read(body);
    return 0;
}
