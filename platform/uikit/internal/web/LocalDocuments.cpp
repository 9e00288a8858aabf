/*
 * Works out which file an address means and whether a page may have its bytes. The address becomes
 * a path first, then the path is checked against the allowed folders, and only then is the file
 * read. The page's own address goes through the same parsing, since a "file:" page is allowed more
 * folders.
 */
#include "LocalDocuments.h"

#include "NSBundle.h"
#include "NSFileManager.h"
#include "URLEncoding.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Expects a path already resolved. The slash added to the root keeps out neighbours that share its
// beginning: for "/app/docs", "/app/docs2/x" does not match, and neither does the folder itself.
bool isInside(const fs::path& path, const std::string& folder)
{
    std::error_code error;
    const fs::path root = fs::weakly_canonical(folder, error);
    if (error || root.empty())
        return false;
    const std::string prefix = root.string() + "/";
    return path.string().compare(0, prefix.size(), prefix) == 0;
}

} // namespace

std::optional<std::string> LocalDocuments::pathOfFileURL(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon != 4)
        return std::nullopt;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "file")
        return std::nullopt;
    std::string path = url.substr(colon + 1);
    if (path.rfind("//", 0) == 0) {
        path.erase(0, 2);
        // Whatever host is named is dropped: "//localhost/a" leaves "/a". With no slash after the
        // host the path is empty, which mayRead refuses.
        const size_t slash = path.find('/');
        path = slash == std::string::npos ? std::string() : path.substr(slash); // drops "localhost"
    }
    // The cut comes before unescaping, so a "%3F" within a file name stays part of it. The min
    // turns "not found" into the end of the string, as erase throws for a position past it.
    path.erase(std::min(path.find_first_of("?#"), path.size()));
    return URLEncoding::percentUnescape(path);
}

bool LocalDocuments::mayRead(const std::string& path, bool applicationFiles)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    if (error)
        return false;
    if (isInside(resolved, NSBundle::mainBundle().bundlePath()))
        return true;
    return applicationFiles && (isInside(resolved, NSFileManager::documentsDirectory()) ||
                                isInside(resolved, NSFileManager::temporaryDirectory()));
}

std::optional<std::string> LocalDocuments::readForPage(const std::string& url, const std::string& pageURL)
{
    std::string path;
    const size_t colon = url.find(':');
    const bool schemeless = colon == std::string::npos || url.find('/') < colon;
    if (auto file = pathOfFileURL(url))
        path = *file;
    else if (schemeless && !url.empty())
        path = url[0] == '/' ? url : NSBundle::mainBundle().bundlePath() + "/" + url;
    else
        return std::nullopt;
    // A page from the server reads only the bundle's documents; one the application opened from
    // its own files, those files too.
    if (!mayRead(path, pathOfFileURL(pageURL).has_value()))
        return std::nullopt;
    return NSFileManager::defaultManager().contentsAtPath(path);
}
