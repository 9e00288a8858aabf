#pragma once

#include <optional>
#include <string>

// Which files of the device web pages may read. A page reaches the network and the bundle's own
// documents; only a page the application opened from its own files (its documents and temporary
// files) reaches those too. Every other path ("/proc/self/mem", the user's settings, other
// programs' files) is never read for a page, however its address names it.
namespace LocalDocuments {

// The file system path a "file:" address names ("file:///a/b%20c.html" is "/a/b c.html"), or
// nullopt for an address of another scheme.
std::optional<std::string> pathOfFileURL(const std::string& url);

// Whether the path lies in the bundle, or with `applicationFiles` also in the application's
// documents or temporary files (after links and ".." are resolved).
bool mayRead(const std::string& path, bool applicationFiles);

// The bytes of a local resource a page at `pageURL` names (a "file:" address, or an address
// without a scheme, which is the bundle's), when the page may read it; nullopt otherwise.
std::optional<std::string> readForPage(const std::string& url, const std::string& pageURL);

} // namespace LocalDocuments
