/*
 * Builds the download address of an uploaded picture and the local paths where the application
 * keeps its files, and saves pictures there. The local paths for users, relative names and
 * existence tests start from the current Documents folder, which is asked for on each call and not
 * remembered. Saving a picture goes through the per-user folder function, which checks the user id
 * and creates the folder before the file is written. Path building alone does not tell whether a
 * file exists.
 */
#include "common/NXFiles.h"

#include "NSFileManager.h"
#include "UIImage.h"

namespace {

// The cloud-storage host of uploaded pictures; fixed, as its service is.
constexpr const char* kCloudStorageHost = "cdn.travonix.example";

} // namespace

std::optional<std::string> NXFiles::qiniuImageDownloadpathWithKey(const std::optional<std::string>& key)
{
    if (!key || key->empty())
        return key;
    return std::string("http://") + kCloudStorageHost + "/" + *key + "?attname=image";
}

std::string NXFiles::systemDocumentFolder()
{
    return NSFileManager::documentsDirectory();
}

std::string NXFiles::relativePathToAbsolutePath(const std::string& relativePath)
{
    std::string path = systemDocumentFolder();
    if (relativePath.empty())
        return path;
    // The slash is added only when the relative path lacks one, so "a/b" and "/a/b" lead to the
    // same place.
    return path + (relativePath.front() == '/' ? "" : "/") + relativePath;
}

std::string NXFiles::filePath(const std::string& name, const std::string& extension, SearchPathDirectory directory)
{
    std::string folder;
    switch (directory) {
    case SearchPathDirectory::Documents:
        folder = NSFileManager::documentsDirectory();
        break;
    case SearchPathDirectory::Caches:
        folder = NSFileManager::cachesDirectory();
        break;
    case SearchPathDirectory::Library:
        folder = NSFileManager::homeDirectory() + "/Library";
        break;
    case SearchPathDirectory::Temporary:
        folder = NSFileManager::temporaryDirectory();
        break;
    }
    std::string path = folder + "/" + name;
    // The extension is passed without its dot; an empty one leaves the name as it is.
    if (!extension.empty())
        path += "." + extension;
    return path;
}

std::optional<std::string> NXFiles::getUserPathWithUserid(const std::string& userId, UserFileType fileType)
{
    if (userId.empty() || userId == "." || userId == ".." || userId.find('/') != std::string::npos ||
        userId.find('\0') != std::string::npos)
        return std::nullopt;
    static const char* const kKinds[] = {"image", "audio", "video"};
    // The enum value is the index into kKinds, so a new file type needs its folder name at the
    // same position.
    const std::string path = systemDocumentFolder() + "/Files/" + userId + "/" + kKinds[static_cast<int>(fileType)];
    NSFileManager::defaultManager().createDirectoryAtPath(path); // a failure shows when the file is written
    return path;
}

bool NXFiles::isExistFile(const std::string& path)
{
    if (path.empty())
        return false;
    const std::string documents = systemDocumentFolder();
    // The path is moved onto the present Documents folder: what follows the first occurrence of
    // that folder's own name is kept and the rest replaced. With Documents at "/new/Documents",
    // the path "/old/Documents/Files/7/image/a.jpg" is looked up as
    // "/new/Documents/Files/7/image/a.jpg", so a path stored under another prefix can still be
    // found. A path without that name answers false.
    const std::string component = documents.substr(documents.rfind('/') + 1);
    const size_t at = path.find(component);
    if (at == std::string::npos)
        return false;
    return NSFileManager::defaultManager().fileExistsAtPath(documents + path.substr(at + component.size()));
}

std::optional<std::string> NXFiles::saveImage(const std::shared_ptr<UIImage>& picture, const std::string& imageName,
                                              const std::string& userId)
{
    auto folder = getUserPathWithUserid(userId, UserFileType::Image);
    // The user id was checked with the folder; the name needs its own test because it is joined on
    // afterwards.
    if (!folder || imageName.empty() || imageName.find('/') != std::string::npos || imageName == "." ||
        imageName == "..")
        return std::nullopt;
    const std::string path = *folder + "/" + imageName;
    NSFileManager::defaultManager().createFileAtPath(path, UIImageJPEGRepresentation(picture, 0.2));
    return path;
}
