// A damaged archived profile ("user.dat"): it counts as absent or reads as a profile.
#include "FuzzHome.h"
#include "common/AccountManager.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzHome::home();
    FuzzHome::writeFile(AccountManager::userInfoPath(), data, size);
    AccountManager::loadSignedInUser(); // as a launch reads it
    if (auto model = AccountManager::signedInUser())
        model->encodeWithCoder();
    AccountManager::getLoginUserId();
    return 0;
}
