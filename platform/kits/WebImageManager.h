#pragma once

#include "NSError.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NSURLSession;
class NSURLSessionDataTask;
class UIImage;
class WebImageCache;
class WebImageManager;

enum class WebImageCacheType { None, Disk, Memory };

inline constexpr const char* WebImageErrorDomain = "WebImageErrorDomain";

// One request for a picture; cancelling it keeps its completion from running (the download
// itself stops when no one else waits for the same picture).
class WebImageOperation {
public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }

private:
    friend class WebImageManager;
    WebImageManager* m_manager = nullptr;
    std::string m_url;
    bool m_cancelled = false;
};

// Fetches pictures by URL: from the memory cache at once; else from the disk cache, read and decoded
// on a worker; else over HTTP on its own session (one transfer per URL however many wait for it),
// decoded on a worker and stored in both caches.
// Completions run on the main queue; a failure (transport error, status outside 2xx, bytes that
// are not a picture) answers no image and the error.
class WebImageManager {
public:
    using Completion = std::function<void(std::shared_ptr<UIImage> image, const std::optional<NSError>& error,
                                          WebImageCacheType cacheType, const std::string& imageURL)>;

    static WebImageManager& sharedManager();
    explicit WebImageManager(WebImageCache& cache);
    ~WebImageManager();
    WebImageManager(const WebImageManager&) = delete;
    WebImageManager& operator=(const WebImageManager&) = delete;

    WebImageCache& imageCache() { return m_cache; }
    std::string cacheKeyForURL(const std::string& url) const { return url; }

    // A picture in memory answers before this returns; one on disk or downloaded, on a later turn.
    std::shared_ptr<WebImageOperation> downloadImageWithURL(const std::string& url, Completion completed);
    void cancelAll();
    // Downloads and disk reads, and pictures waiting to be shown until they are ready to paint.
    bool isRunning() const { return !m_pending.empty() || m_showing > 0; }
    void beginShowing() { ++m_showing; }
    void endShowing() { --m_showing; }
    // How many downloads went out (tests).
    size_t downloadCount() const { return m_downloads; }

private:
    friend class WebImageOperation;
    struct Waiter {
        std::shared_ptr<WebImageOperation> operation;
        Completion completion;
    };
    struct Pending {
        bool started = false; // reading the disk cache or downloading
        std::shared_ptr<NSURLSessionDataTask> task;
        std::vector<Waiter> waiters;
    };
    void download(const std::string& url);
    void finished(const std::string& url, const std::string& body, const std::optional<NSError>& error);
    // Stores a downloaded picture and answers those who wait for it.
    void delivered(const std::string& url, const std::string& body, const std::shared_ptr<UIImage>& image,
                   const std::optional<NSError>& failure, WebImageCacheType cacheType = WebImageCacheType::None);
    void operationCancelled(WebImageOperation& operation);

    WebImageCache& m_cache;
    std::unique_ptr<NSURLSession> m_session;
    std::map<std::string, Pending> m_pending;
    size_t m_downloads = 0;
    std::atomic<size_t> m_showing = 0; // a dropped block may end its count on another thread
    // Transfers answering after the manager is gone find this expired.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
