/*
 * Keeps decoded pictures in a map with a recency list, and their downloaded bytes as files in one
 * folder. A lookup tries the map first; on a miss the file is read and decoded, either in place or
 * on a worker that answers through the main queue. Storing fills the map at once and only queues
 * the file write, so memory can be ahead of the disk. The map, the list and the cost total have no
 * lock: they change together, on the main thread. Writes, removals and clearing share one queue
 * and so take effect in the order they were asked for.
 */
#include "WebImageCache.h"

#include "Digest.h"
#include "NSFileManager.h"
#include "UIImage.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;

WebImageCache& WebImageCache::sharedImageCache()
{
    static WebImageCache* cache = new WebImageCache(); // lives for the process
    return *cache;
}

WebImageCache::WebImageCache(std::string directory)
    : m_directory(std::move(directory)), m_ioQueue(dispatch_queue_create("WebImageCache.io"))
{
}

WebImageCache::~WebImageCache()
{
    // Writes already queued reach the disk before the members go away.
    waitForDiskWrites();
}

std::string WebImageCache::diskCacheDirectory() const
{
    return m_directory.empty() ? NSFileManager::cachesDirectory() + "/WebImageCache" : m_directory;
}

std::string WebImageCache::defaultCachePathForKey(const std::string& key) const
{
    // A URL holds slashes, so its digest serves as the file name and every picture lands directly
    // in the one folder.
    return diskCacheDirectory() + "/" + md5Hex(key);
}

std::shared_ptr<UIImage> WebImageCache::imageFromMemoryCacheForKey(const std::string& key)
{
    auto it = m_memory.find(key);
    if (it == m_memory.end())
        return nullptr;
    // Splicing moves the list node itself, so the iterator kept in the entry stays valid.
    m_recent.splice(m_recent.begin(), m_recent, it->second.position);
    return it->second.image;
}

namespace {

std::shared_ptr<UIImage> decodeFile(const std::string& path, const std::string& key)
{
    const auto bytes = NSFileManager::defaultManager().contentsAtPath(path);
    if (!bytes)
        return nullptr;
    const double scale = key.find("@3x.") != std::string::npos ? 3 : key.find("@2x.") != std::string::npos ? 2 : 1;
    return UIImage::imageWithDataWithinPixels(*bytes, scale, WebImageCache::kMaximumPixels);
}

} // namespace

std::shared_ptr<UIImage> WebImageCache::imageFromDiskCacheForKey(const std::string& key)
{
    if (auto image = imageFromMemoryCacheForKey(key))
        return image;
    auto image = decodeFile(defaultCachePathForKey(key), key);
    if (image)
        insertIntoMemory(key, image);
    return image;
}

bool WebImageCache::diskImageExistsWithKey(const std::string& key) const
{
    std::error_code ignored;
    // With an error code given, a path that cannot be examined counts as absent instead of
    // throwing.
    return fs::is_regular_file(defaultCachePathForKey(key), ignored);
}

// Reading and decoding write the picture's pixels into fresh memory, whose first write is slow: a
// worker does it, not the frame that asks.
void WebImageCache::queryDiskCacheForKey(const std::string& key, std::function<void(std::shared_ptr<UIImage>)> done)
{
    if (auto image = imageFromMemoryCacheForKey(key)) {
        if (done)
            done(image);
        return;
    }
    std::weak_ptr<int> alive = m_lifetime;
    dispatch_async(dispatch_get_global_queue(),
                   [this, alive, key, path = defaultCachePathForKey(key), done = std::move(done)]() mutable {
                       // The worker uses only captured copies, since the cache may be destroyed
                       // meanwhile; members are touched again on the main queue, after the
                       // lifetime check. When the cache is gone, `done` is not called.
                       auto image = decodeFile(path, key);
                       dispatch_async(dispatch_get_main_queue(), [this, alive, key, image, done = std::move(done)] {
                           if (alive.expired())
                               return;
                           // The same key may have been stored while the file was being read; that
                           // newer entry is kept, though the caller still gets the picture decoded
                           // here.
                           if (image && !imageFromMemoryCacheForKey(key))
                               insertIntoMemory(key, image);
                           if (done)
                               done(image);
                       });
                   });
}

void WebImageCache::storeImage(const std::shared_ptr<UIImage>& image, const std::string& bytes, const std::string& key,
                               bool toDisk)
{
    if (!image || key.empty())
        return;
    insertIntoMemory(key, image);
    // Without bytes there is nothing to write, so the picture stays in memory only.
    if (!toDisk || bytes.empty())
        return;
    const std::string directory = diskCacheDirectory();
    const std::string path = defaultCachePathForKey(key);
    dispatch_async(m_ioQueue, [directory, path, bytes] {
        auto& files = NSFileManager::defaultManager();
        files.createDirectoryAtPath(directory);
        files.createFileAtPath(path, bytes, true);
    });
}

void WebImageCache::removeImageForKey(const std::string& key, bool fromDisk)
{
    auto it = m_memory.find(key);
    if (it != m_memory.end()) {
        m_memoryCost -= it->second.cost;
        m_recent.erase(it->second.position);
        m_memory.erase(it);
    }
    if (!fromDisk)
        return;
    const std::string path = defaultCachePathForKey(key);
    // Queued behind any pending write of the same key, which would otherwise bring the file back
    // after its removal.
    dispatch_async(m_ioQueue, [path] { NSFileManager::defaultManager().removeItemAtPath(path); });
}

void WebImageCache::insertIntoMemory(const std::string& key, const std::shared_ptr<UIImage>& image)
{
    // Four bytes a pixel: 2048 by 2048 costs 16 MB, so four such pictures exactly fill the default
    // 64 MB and a fifth pushes one out. Negative sizes become 0 before the cast, which would turn
    // them into huge costs.
    const uint64_t cost = static_cast<uint64_t>(std::max(0, image->pixelWidth())) *
                          static_cast<uint64_t>(std::max(0, image->pixelHeight())) * 4;
    // An entry under the same key is taken out first, so its cost is not counted twice and no
    // second list node is left for the key.
    auto it = m_memory.find(key);
    if (it != m_memory.end()) {
        m_memoryCost -= it->second.cost;
        m_recent.erase(it->second.position);
        m_memory.erase(it);
    }
    m_recent.push_front(key);
    m_memory[key] = Entry{image, cost, m_recent.begin()};
    m_memoryCost += cost;
    trimMemory();
}

// Drops pictures from the old end of the list until the total is within the limit. A dropped
// picture lives on while a view still holds it.
void WebImageCache::trimMemory()
{
    // The newest picture stays even when it alone is over the limit.
    while (m_memoryCost > m_maxMemoryCost && m_recent.size() > 1) {
        // Copied, because pop_back destroys the string in the list.
        const std::string key = m_recent.back();
        m_recent.pop_back();
        auto it = m_memory.find(key);
        if (it != m_memory.end()) {
            m_memoryCost -= it->second.cost;
            m_memory.erase(it);
        }
    }
}

void WebImageCache::setMaxMemoryCost(uint64_t cost)
{
    m_maxMemoryCost = cost;
    trimMemory();
}

void WebImageCache::clearMemory()
{
    m_memory.clear();
    m_recent.clear();
    m_memoryCost = 0;
}

void WebImageCache::clearDiskOnCompletion(std::function<void()> completion)
{
    clearDiskWithResult([completion = std::move(completion)](bool) {
        if (completion)
            completion();
    });
}

void WebImageCache::clearDiskWithResult(std::function<void(bool succeeded)> completion)
{
    const std::string directory = diskCacheDirectory();
    // Files whose writes were queued earlier are removed too; pictures stored after this call are
    // written into the new folder. A folder that did not exist counts as success, as remove_all
    // reports no error for it.
    dispatch_async(m_ioQueue, [directory, completion = std::move(completion)] {
        std::error_code removed;
        fs::remove_all(directory, removed);
        std::error_code created;
        fs::create_directories(directory, created);
        const bool succeeded = !removed && !created;
        if (completion)
            dispatch_async(dispatch_get_main_queue(), [completion, succeeded] { completion(succeeded); });
    });
}

namespace {
// Counts regular files directly in the folder. A missing folder gives zero for both numbers, and a
// file whose size cannot be read is left out of both.
std::pair<unsigned long, unsigned long long> measureFolder(const std::string& directory)
{
    unsigned long count = 0;
    unsigned long long total = 0;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        std::error_code sizeError;
        if (!it->is_regular_file(sizeError))
            continue;
        const auto size = it->file_size(sizeError);
        if (sizeError)
            continue;
        ++count;
        total += size;
    }
    return {count, total};
}
} // namespace

void WebImageCache::calculateSizeWithCompletionBlock(
    std::function<void(unsigned long fileCount, unsigned long long totalSize)> completion)
{
    const std::string directory = diskCacheDirectory();
    dispatch_async(m_ioQueue, [directory, completion = std::move(completion)] {
        const auto measured = measureFolder(directory);
        if (completion)
            dispatch_async(dispatch_get_main_queue(),
                           [completion, measured] { completion(measured.first, measured.second); });
    });
}

unsigned long long WebImageCache::getSize()
{
    waitForDiskWrites();
    return measureFolder(diskCacheDirectory()).second;
}

unsigned long WebImageCache::getDiskCount()
{
    waitForDiskWrites();
    return measureFolder(diskCacheDirectory()).first;
}

// Queues a last block and sleeps until it has run, by which time everything queued before it is
// done. Calling this from the cache's own queue would wait forever, as that block could never
// start.
void WebImageCache::waitForDiskWrites()
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    dispatch_async(m_ioQueue, [&] {
        // Notifying under the lock keeps the waiter from returning, and destroying these locals,
        // while notify_one is still using them.
        std::lock_guard lock(mutex);
        finished = true;
        done.notify_one();
    });
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return finished; });
}
