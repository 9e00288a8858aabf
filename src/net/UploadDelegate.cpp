/*
 * Passes a failed transfer on as refusal text, dropping the error's details.
 */
#include "net/UploadDelegate.h"

#include "net/UploadFileCore.h"

void UploadDelegate::uploadFailed(const NSError&, long type)
{
    uploadResult(UploadFileCore::kUploadFailedText, type);
}
