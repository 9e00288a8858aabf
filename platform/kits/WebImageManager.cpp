/*
 * Turns requests for a URL into one shared piece of work and hands its result to everyone waiting.
 * A request is answered at once if it is refused or in memory; otherwise it joins the URL's entry
 * in m_pending, and the first to join starts a disk read or a download. Results come back through
 * `delivered`, which removes the entry before answering. An entry that has disappeared means the
 * work was cancelled, so late answers look for it first. The table has no lock and is used on the
 * main thread.
 */
#include "WebImageManager.h"

#include "Dispatch.h"
#include "NSURLSession.h"
#include "UIImage.h"
#include "WebImageCache.h"

#include <algorithm>
#include <strings.h>

namespace {
bool equalsIgnoringCase(const std::string& text, const char* lower)
{
    return strcasecmp(text.c_str(), lower) == 0;
}

double scaleForURL(const std::string& url)
{
    return url.find("@3x.") != std::string::npos ? 3 : url.find("@2x.") != std::string::npos ? 2 : 1;
}

} // namespace

void WebImageOperation::cancel()
{
    if (m_cancelled)
        return;
    // Set before the manager is told: `delivered` may already have taken the waiters out of the
    // table, and then this flag alone stops the completion.
    m_cancelled = true;
    if (m_manager)
        m_manager->operationCancelled(*this);
}

WebImageManager& WebImageManager::sharedManager()
{
    static WebImageManager* manager = new WebImageManager(WebImageCache::sharedImageCache()); // lives for the process
    return *manager;
}

WebImageManager::WebImageManager(WebImageCache& cache) : m_cache(cache), m_session(std::make_unique<NSURLSession>())
{
    m_session->setMaxConcurrentOperationCount(6);
}

WebImageManager::~WebImageManager()
{
    cancelAll();
}

std::shared_ptr<WebImageOperation> WebImageManager::downloadImageWithURL(const std::string& url, Completion completed)
{
    auto operation = std::make_shared<WebImageOperation>();
    operation->m_url = url;
    operation->m_manager = this;
    // A refused request runs its completion before the operation is returned, so the caller cannot
    // yet cancel it.
    if (url.empty()) {
        if (completed)
            completed(nullptr, NSError::make(WebImageErrorDomain, -1, "Trying to load a nil url"),
                      WebImageCacheType::None, url);
        return operation;
    }
    // Pictures come from the network only: an address of another scheme ("file:", "data:") is refused
    // as an unsupported one, without reading anything.
    const std::string scheme = url.substr(0, std::min(url.find(':'), url.size()));
    if (!equalsIgnoringCase(scheme, "http") && !equalsIgnoringCase(scheme, "https")) {
        if (completed)
            completed(nullptr, NSError::make(NSURLErrorDomain, -1002, "unsupported URL"), WebImageCacheType::None, url);
        return operation;
    }
    const std::string key = cacheKeyForURL(url);
    if (auto image = m_cache.imageFromMemoryCacheForKey(key)) {
        if (completed)
            completed(image, std::nullopt, WebImageCacheType::Memory, url);
        return operation;
    }
    auto& pending = m_pending[url];
    pending.waiters.push_back({operation, std::move(completed)});
    // Someone else has already started the work for this URL; being on the waiter list is enough.
    if (pending.started)
        return operation;
    pending.started = true;
    if (!m_cache.diskImageExistsWithKey(key)) {
        download(url);
        return operation;
    }
    // A picture kept on disk is read and decoded on a worker, as a downloaded one is; one whose file
    // does not decode is downloaded again.
    std::weak_ptr<int> alive = m_lifetime;
    m_cache.queryDiskCacheForKey(key, [this, alive, url](std::shared_ptr<UIImage> image) {
        // The entry is gone when every waiter cancelled during the read; no download is started
        // then.
        if (alive.expired() || !m_pending.contains(url))
            return;
        if (image)
            delivered(url, std::string(), image, std::nullopt, WebImageCacheType::Disk);
        else
            download(url);
    });
    return operation;
}

void WebImageManager::download(const std::string& url)
{
    ++m_downloads;
    NSURLRequest request;
    request.url = url;
    request.timeoutInterval = 15;
    std::weak_ptr<int> alive = m_lifetime;
    auto task =
        m_session->dataTaskWithRequest(request, [this, alive, url](const std::string& body, const NSHTTPURLResponse*,
                                                                   const std::optional<NSError>& error) {
            if (!alive.expired())
                finished(url, body, error);
        });
    // The task is recorded before it starts, so a cancel can reach it from the beginning.
    m_pending[url].task = task;
    task->resume();
}

void WebImageManager::finished(const std::string& url, const std::string& body, const std::optional<NSError>& error)
{
    if (!m_pending.contains(url))
        return;
    if (error) {
        delivered(url, body, nullptr, error);
        return;
    }
    // The bytes are decoded on a worker, not in the frame that receives them: decoding writes the
    // picture's pixels into fresh memory, whose first write is slow. Still pending meanwhile.
    auto bytes = std::make_shared<const std::string>(body);
    std::weak_ptr<int> alive = m_lifetime;
    // The body is shared between the two blocks rather than copied into each. The worker touches
    // no member; the lifetime check waits for the main queue.
    dispatch_async(dispatch_get_global_queue(), [this, alive, url, bytes] {
        std::shared_ptr<UIImage> image =
            UIImage::imageWithDataWithinPixels(*bytes, scaleForURL(url), WebImageCache::kMaximumPixels);
        dispatch_async(dispatch_get_main_queue(), [this, alive, url, bytes, image] {
            if (alive.expired())
                return;
            if (image)
                delivered(url, *bytes, image, std::nullopt);
            else
                delivered(url, *bytes, nullptr,
                          NSError::make(WebImageErrorDomain, 0, "Downloaded image could not be decoded"));
        });
    });
}

void WebImageManager::delivered(const std::string& url, const std::string& body, const std::shared_ptr<UIImage>& image,
                                const std::optional<NSError>& failure, WebImageCacheType cacheType)
{
    auto it = m_pending.find(url);
    if (it == m_pending.end())
        return;
    // The waiters are moved out and the entry erased before any completion runs, since a
    // completion may request or cancel pictures and so change the table.
    std::vector<Waiter> waiters = std::move(it->second.waiters);
    m_pending.erase(it);
    // Only a fresh download is stored; a picture from disk is already in both places and arrives
    // with an empty body. Storing comes before answering, so a completion asking for the same URL
    // can find it in memory.
    if (image && cacheType == WebImageCacheType::None)
        m_cache.storeImage(image, body, cacheKeyForURL(url));
    for (auto& waiter : waiters) {
        // Checked at each turn, because an earlier completion may have cancelled a later waiter.
        if (waiter.operation->isCancelled() || !waiter.completion)
            continue;
        waiter.completion(image, failure, cacheType, url);
    }
}

void WebImageManager::operationCancelled(WebImageOperation& operation)
{
    auto it = m_pending.find(operation.m_url);
    if (it == m_pending.end())
        return;
    auto& waiters = it->second.waiters;
    std::erase_if(waiters, [&](const Waiter& w) { return w.operation.get() == &operation; });
    if (waiters.empty()) {
        // Held in a local, as erasing the entry drops its reference. The task is null while the
        // disk is being read; that read runs on and its answer is ignored.
        auto task = it->second.task;
        m_pending.erase(it);
        if (task)
            task->cancel();
    }
}

void WebImageManager::cancelAll()
{
    // Emptied before the tasks are cancelled, so an answer arriving meanwhile finds no entry.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& [url, entry] : pending) {
        // Completions are dropped unrun. With the flag set, a later cancel() on these operations
        // returns before using m_manager, which may be gone by then.
        for (auto& waiter : entry.waiters)
            waiter.operation->m_cancelled = true;
        if (entry.task)
            entry.task->cancel();
    }
}
