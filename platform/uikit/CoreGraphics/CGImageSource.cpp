/*
 * Opens encoded pictures, animated or still, and hands out their frames as images. Creation checks
 * the header and pixel count and works out the frame delays at once, then leaves the costly
 * decoding to a background queue. The source and the queued block share the Animation, so it
 * outlives a source dropped while decoding is under way. Asking for a frame waits for that
 * decoding or does it on the spot, while isDecoded only looks.
 */
#include "CGImageSource.h"

#include "CairoBridge.h"
#include "Dispatch.h"
#include "NSFileManager.h"
#include "PictureDecoding.h"
#include "UIImage.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <atomic>
#include <mutex>

// The file's bytes until they are decoded, then its frames, decoded once by whichever thread asks
// first: a worker, or a thread that needs a frame before any worker has begun.
struct CGImageSource::Animation {
    explicit Animation(std::string encoded) : bytes(std::move(encoded)) {}
    ~Animation()
    {
        if (animation)
            g_object_unref(animation);
    }
    // A copy would release the same animation twice.
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // Later callers block until the first one is done, then read the finished pointer. Null means
    // the decoding failed, which is final, since the bytes are gone by then.
    GdkPixbufAnimation* decoded()
    {
        std::call_once(decodeOnce, [this] {
            if (GdkPixbufLoader* loader = PictureDecoding::load(bytes)) {
                // The loader owns the animation it returns, so a reference is taken before the
                // loader is released.
                if (GdkPixbufAnimation* made = gdk_pixbuf_loader_get_animation(loader))
                    animation = GDK_PIXBUF_ANIMATION(g_object_ref(made));
                g_object_unref(loader);
            }
            // Assigning a new string gives the memory back, where clear() could keep the capacity.
            bytes = std::string();
            // Comes last, and pairs with the acquire load in isDecoded, so whoever sees true also
            // sees the result. It is set after a failed decoding too.
            ready.store(true, std::memory_order_release);
        });
        return animation;
    }

    std::once_flag decodeOnce;
    std::atomic<bool> ready{false};
    std::string bytes;
    GdkPixbufAnimation* animation = nullptr;
};

std::shared_ptr<CGImageSource> CGImageSource::createWithFile(const std::string& path)
{
    auto bytes = NSFileManager::defaultManager().contentsAtPath(path);
    if (!bytes)
        return nullptr;
    return createWithData(*bytes);
}

std::shared_ptr<CGImageSource> CGImageSource::createWithData(const std::string& bytes)
{
    const auto header = PictureDecoding::readHeader(bytes);
    const auto pixels = PictureDecoding::decodedPixels(bytes);
    // Turns down unreadable or too large pictures before any memory goes into their frames.
    if (!header || !pixels || *pixels > PictureDecoding::kMaximumPixels)
        return nullptr;
    auto source = std::shared_ptr<CGImageSource>(new CGImageSource());
    if (header->format == "gif") {
        auto frames = PictureDecoding::gifFrames(bytes);
        source->m_delays = std::move(frames.delays);
        source->m_loopCount = frames.loopCount;
    }
    // A single frame is a still picture.
    if (source->m_delays.size() < 2) {
        // The length of m_delays doubles as the frame count that imageAtIndex checks against, so a
        // still picture needs this one entry.
        source->m_delays.assign(1, 0.0);
        source->m_loopCount = 0;
    }
    source->m_animation = std::make_shared<Animation>(bytes);
    // At the main thread's priority: a thread asking for a frame waits for a decoding a worker has begun.
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_HIGH),
                   [animation = source->m_animation] { animation->decoded(); });
    return source;
}

CGImageSource::~CGImageSource() = default;

double CGImageSource::delayAtIndex(size_t index) const
{
    return index < m_delays.size() ? m_delays[index] : 0;
}

bool CGImageSource::isDecoded() const
{
    return m_animation->ready.load(std::memory_order_acquire);
}

// Can block the calling thread while the picture is decoded. An index out of range returns null
// without waiting.
std::shared_ptr<UIImage> CGImageSource::imageAtIndex(size_t index) const
{
    GdkPixbufAnimation* animation = index < m_delays.size() ? m_animation->decoded() : nullptr;
    if (!animation)
        return nullptr;
    GdkPixbuf* pixbuf = nullptr;
    GdkPixbufAnimationIter* iter = nullptr;
    if (gdk_pixbuf_animation_is_static_image(animation)) {
        pixbuf = gdk_pixbuf_animation_get_static_image(animation);
    } else {
        // Step an iterator from the start by each frame's own delay until frame `index` shows.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        GTimeVal time{1000, 0};
        // The start time itself does not matter, only how far the later times lie from it.
        iter = gdk_pixbuf_animation_get_iter(animation, &time);
        for (size_t i = 0; i < index; ++i) {
            const int delay = gdk_pixbuf_animation_iter_get_delay_time(iter);
            // A negative delay means this frame stays for good, so no later one can be reached and
            // it is the one returned.
            if (delay < 0)
                break;
            // Delays are in milliseconds. With 950000 microseconds on the clock, a delay of 100
            // gives 1050000, which carries to one more second and 50000 microseconds.
            const long micros = time.tv_usec + static_cast<long>(delay) * 1000;
            time.tv_sec += micros / 1000000;
            time.tv_usec = micros % 1000000;
            gdk_pixbuf_animation_iter_advance(iter, &time);
        }
        G_GNUC_END_IGNORE_DEPRECATIONS
        pixbuf = gdk_pixbuf_animation_iter_get_pixbuf(iter);
    }
    // Must happen before the iterator is released, because the pixbuf belongs to it.
    auto image = UIImageWithPixbuf(pixbuf);
    if (iter)
        g_object_unref(iter);
    return image;
}
