#pragma once

#include <memory>
#include <optional>
#include <string>

class UIImage;

// Where files are: the server's address of an uploaded picture, and the application's local folders.
namespace NXFiles {

// The server's address of an uploaded picture's key; an empty or missing key as it is.
std::optional<std::string> qiniuImageDownloadpathWithKey(const std::optional<std::string>& key);

enum class SearchPathDirectory { Documents, Caches, Library, Temporary };
enum class UserFileType { Image = 0, Audio = 1, Video = 2 };
std::string systemDocumentFolder();
std::string relativePathToAbsolutePath(const std::string& relativePath);
std::string filePath(const std::string& name, const std::string& extension, SearchPathDirectory directory);
// "<Documents>/Files/<user id>/<kind>", made when missing. Nothing for a user id that is not a plain
// folder name (empty, ".", "..", or holding "/" or a zero byte), so it cannot leave "Files".
std::optional<std::string> getUserPathWithUserid(const std::string& userId, UserFileType fileType);
bool isExistFile(const std::string& path);
// Writes the picture as JPEG (quality 0.2) into the user's image folder and answers the path (written
// or not); nothing when the user id or the name is not a plain file name.
std::optional<std::string> saveImage(const std::shared_ptr<UIImage>& picture, const std::string& imageName,
                                     const std::string& userId);

} // namespace NXFiles
