#pragma once

#include <string>

// The addresses of the server's web pages, pictures, uploads and downloads, built from the server
// configuration and the request core's base address.
class NXServerPaths {
public:
    static std::string getImageFullPath(const std::string& path);
    static std::string getImageFullPathWithoutWeb(const std::string& path);
    static std::string fileUploadPath();
    static std::string imageDownloadPath(const std::string& path, long width);
    static std::string imageSharePath(const std::string& path);
    static std::string audioDownloadPath(const std::string& path);
};
