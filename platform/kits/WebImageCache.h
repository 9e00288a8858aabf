#pragma once

#include "Dispatch.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

class UIImage;

// The remote image loader's cache: decoded pictures in memory (least recently used dropped past
// a cost limit) and the downloaded bytes on disk under Library/Caches, one file per picture
// named by the MD5 of its URL. Lookups run on the main thread; writes, clearing and sizing run on
// a serial queue of the cache, and their completions come back on the main queue.
class WebImageCache {
public:
    static WebImageCache& sharedImageCache();
    // The most pixels a picture from the network may decode to, every frame of an animation
    // counted (16 MB at four bytes a pixel, a few screens' worth): one beyond it is refused.
    static constexpr int64_t kMaximumPixels = 2048 * 2048;
    // `directory` empty: "Library/Caches/WebImageCache" of the application home.
    explicit WebImageCache(std::string directory = "");
    ~WebImageCache();
    WebImageCache(const WebImageCache&) = delete;
    WebImageCache& operator=(const WebImageCache&) = delete;

    std::string diskCacheDirectory() const;
    std::string defaultCachePathForKey(const std::string& key) const;

    std::shared_ptr<UIImage> imageFromMemoryCacheForKey(const std::string& key);
    // Memory first, then the file (decoded and kept in memory).
    std::shared_ptr<UIImage> imageFromDiskCacheForKey(const std::string& key);
    // Whether the picture's file is there (it may still fail to decode).
    bool diskImageExistsWithKey(const std::string& key) const;
    // Memory first, answered at once; else the file is read and decoded on a worker, kept in memory
    // and answered on the main queue (nothing when it is missing or does not decode).
    void queryDiskCacheForKey(const std::string& key, std::function<void(std::shared_ptr<UIImage>)> done);
    // Keeps the picture in memory and, with `toDisk`, its bytes in its file.
    void storeImage(const std::shared_ptr<UIImage>& image, const std::string& bytes, const std::string& key,
                    bool toDisk = true);
    void removeImageForKey(const std::string& key, bool fromDisk = true);

    void clearMemory();
    void clearDiskOnCompletion(std::function<void()> completion);
    // The same, telling whether every file could be removed.
    void clearDiskWithResult(std::function<void(bool succeeded)> completion);
    // The number of files and their total size in bytes.
    void calculateSizeWithCompletionBlock(
        std::function<void(unsigned long fileCount, unsigned long long totalSize)> completion);
    // The same, at once (main thread; waits for pending writes).
    unsigned long long getSize();
    unsigned long getDiskCount();

    // Bytes of decoded pixels kept in memory at most.
    uint64_t maxMemoryCost() const { return m_maxMemoryCost; }
    void setMaxMemoryCost(uint64_t cost);
    size_t memoryImageCount() const { return m_memory.size(); }

    // Waits until the cache's queue has done what it was given (tests).
    void waitForDiskWrites();

private:
    struct Entry {
        std::shared_ptr<UIImage> image;
        uint64_t cost = 0;
        std::list<std::string>::iterator position;
    };
    void insertIntoMemory(const std::string& key, const std::shared_ptr<UIImage>& image);
    void trimMemory();

    std::string m_directory;
    dispatch_queue_t m_ioQueue;
    std::unordered_map<std::string, Entry> m_memory;
    std::list<std::string> m_recent; // most recently used first
    uint64_t m_memoryCost = 0;
    uint64_t m_maxMemoryCost = 64ull * 1024 * 1024;
    // Reads answering after the cache is gone find this expired.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
