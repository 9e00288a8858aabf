/*
 * Loads, draws, converts and encodes pictures whose pixels live in a Pixels object that several
 * UIImages may share. A PNG file keeps its encoded bytes and is decoded on first use, by the
 * caller or by a worker queued beforehand; other sources are decoded at once. Named pictures stay
 * in a process-wide cache, and releaseUnusedPixels() walks it to drop decoded pixels that can be
 * made again from the bytes. Decoding, releasing and the callbacks of those who wait are kept in
 * step by two mutexes and an atomic ready flag in Pixels.
 */
#include "UIImage.h"

#include "CairoBridge.h"
#include "Dispatch.h"
#include "ImageDrawing.h"
#include "MemoryRelease.h"
#include "NSBundle.h"
#include "NSFileManager.h"
#include "PictureDecoding.h"
#include "PngDecoding.h"
#include "ScaledCopies.h"
#include "UIColor.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Lets a unique_ptr own a GObject reference, so early returns give the pixbuf back.
struct PixbufUnref {
    void operator()(GdkPixbuf* p) const
    {
        if (p)
            g_object_unref(p);
    }
};
using PixbufPtr = std::unique_ptr<GdkPixbuf, PixbufUnref>;

// Copies a pixbuf (RGB or RGBA, straight alpha) into a new premultiplied ARGB32 surface.
cairo_surface_t* surfaceFromPixbuf(GdkPixbuf* pixbuf)
{
    const int w = gdk_pixbuf_get_width(pixbuf);
    const int h = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // On failure the surface in its error state is returned rather than null, so the caller still
    // has a reference to destroy.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return surface;
    // Cairo requires a flush before its memory is touched directly and mark_dirty afterwards. The
    // two row strides are kept apart because each library pads its rows in its own way.
    cairo_surface_flush(surface);
    unsigned char* dst = cairo_image_surface_get_data(surface);
    const int dstStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y)
        PngDecoding::premultipliedRow(src + static_cast<ptrdiff_t>(y) * stride,
                                      reinterpret_cast<uint32_t*>(dst + static_cast<ptrdiff_t>(y) * dstStride), w,
                                      channels);
    cairo_surface_mark_dirty(surface);
    return surface;
}

// Copies a surface into a new RGBA pixbuf with straight alpha (for encoding).
PixbufPtr pixbufFromSurface(cairo_surface_t* surface)
{
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    // Formats without alpha leave the top byte of a pixel undefined, so those pixels are taken as
    // opaque.
    const bool hasAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    PixbufPtr pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, w, h));
    if (!pixbuf)
        return nullptr;
    const unsigned char* src = cairo_image_surface_get_data(surface);
    const int srcStride = cairo_image_surface_get_stride(surface);
    guchar* dst = gdk_pixbuf_get_pixels(pixbuf.get());
    const int dstStride = gdk_pixbuf_get_rowstride(pixbuf.get());
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(src + static_cast<ptrdiff_t>(y) * srcStride);
        guchar* d = dst + static_cast<ptrdiff_t>(y) * dstStride;
        for (int x = 0; x < w; ++x, d += 4) {
            const uint32_t p = s[x];
            const uint32_t a = hasAlpha ? (p >> 24) : 255;
            // Undoes the premultiplication with rounding: a stored 64 at alpha 128 gives (64 * 255
            // + 64) / 128 = 128. Alpha 0 has no colour to recover and gives 0, and the cap holds a
            // channel that is larger than its alpha to 255.
            auto un = [a](uint32_t c) {
                return static_cast<guchar>(a == 0 ? 0 : std::min<uint32_t>(255, (c * 255 + a / 2) / a));
            };
            d[0] = un((p >> 16) & 0xff);
            d[1] = un((p >> 8) & 0xff);
            d[2] = un(p & 0xff);
            d[3] = static_cast<guchar>(a);
        }
    }
    return pixbuf;
}

double scaleForPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    if (file.find("@3x.") != std::string::npos)
        return 3;
    if (file.find("@2x.") != std::string::npos)
        return 2;
    return 1;
}

// Maps both the names asked for and the resolved paths to pictures. There is no lock, so the
// functions that use it must stay on one thread.
std::map<std::string, std::shared_ptr<UIImage>>& namedCache()
{
    static std::map<std::string, std::shared_ptr<UIImage>> cache;
    return cache;
}

std::string lowercase(std::string s)
{
    // std::tolower is undefined for negative values, which a plain char can hold for bytes above
    // 127; hence the cast.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// The pixels of a picture and of the pictures that share them: a surface, or the encoded bytes of
// a PNG file and the size its header declares, decoded when first asked for. Those waiting for the
// decoding are told once it is done, by the thread that did it. A file's bytes are kept once
// decoded, so that the main thread can let the decoded pixels go while nothing shows the picture
// (release) and decode them again when something does.
struct UIImage::Pixels {
    // Takes over the caller's reference, which the destructor gives back. With no encoded bytes to
    // decode from, such pixels are kept by release() and need no worker, so both flags start true.
    explicit Pixels(cairo_surface_t* decoded) : surface(decoded)
    {
        if (surface) {
            width = cairo_image_surface_get_width(surface);
            height = cairo_image_surface_get_height(surface);
        }
        handedToWorker = true;
        ready = true;
    }
    Pixels(std::string bytes, int w, int h) : encoded(std::move(bytes)), width(w), height(h) {}
    ~Pixels()
    {
        // Scaled copies are looked up by this object's address, which a later Pixels could be
        // given; leaving them behind could match them to the wrong picture.
        ScaledCopies::shared().forget(this);
        if (surface)
            cairo_surface_destroy(surface);
    }
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;

    cairo_surface_t* decoded()
    {
        // Relaxed order is enough: the flag is a hint for releaseUnusedPixels() and publishes no
        // other data.
        usedWhole.store(true, std::memory_order_relaxed);
        if (ready.load(std::memory_order_acquire))
            return surface;
        {
            // Threads that arrive together queue here, and the second test lets the first do the
            // decoding for them all. The release store of ready publishes surface to threads that
            // take the path without the lock.
            std::lock_guard lock(decodeMutex);
            if (!ready.load(std::memory_order_relaxed)) {
                surface = decodeAtHeaderSize();
                ready.store(true, std::memory_order_release);
            }
        }
        // The callbacks are moved out under the lock and called after it, so one of them may call
        // whenDecoded() again without deadlock.
        std::vector<std::function<void()>> told;
        {
            std::lock_guard lock(waitingMutex);
            told.swap(waiting);
        }
        for (auto& tell : told)
            tell();
        return surface;
    }

    // The decoded pixels with a reference of the caller's own, for a thread other than the main one.
    cairo_surface_t* retained()
    {
        decoded();
        // The lock keeps release() from destroying the surface between the null test and the new
        // reference.
        std::lock_guard lock(decodeMutex);
        return surface ? cairo_surface_reference(surface) : nullptr;
    }

    // Lets the decoded pixels go when the file's bytes can make them again; whether they went. Main
    // thread: what it drew from them is drawn; a worker holds a reference of its own.
    size_t release()
    {
        std::lock_guard lock(decodeMutex);
        // Pixels without encoded bytes could not be made again, so they stay, and 0 is returned
        // when nothing was let go.
        if (encoded.empty() || !ready.load(std::memory_order_acquire) || !surface)
            return 0;
        // The return value is the memory of the surface: a stride of 400 bytes and 50 rows count
        // as 20000.
        const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(surface)) * height;
        cairo_surface_destroy(surface);
        surface = nullptr;
        // Clearing both flags returns the object to its state before decoding, so the next draw
        // decodes again and a new background preparation can be queued.
        ready.store(false, std::memory_order_release);
        handedToWorker = false;
        return bytes;
    }

    // Keeps `tell` for when the pixels are decoded; false (and nothing kept) when they are already.
    bool whenDecoded(std::function<void()> tell)
    {
        // decoded() sets ready before it takes this mutex to collect the callbacks. So a callback
        // is either kept in time to be collected, or refused here because ready is already seen.
        std::lock_guard lock(waitingMutex);
        if (ready.load(std::memory_order_acquire))
            return false;
        waiting.push_back(std::move(tell));
        return true;
    }

    // A picture whose bytes do not decode after all is transparent at the size it declared.
    cairo_surface_t* decodeAtHeaderSize() const
    {
        // The dedicated PNG decoder goes first and the general loader second. The loader's result
        // has to match the declared size, because width and height were handed out before
        // decoding.
        if (cairo_surface_t* pixels = PngDecoding::decode(encoded, width, height))
            return pixels;
        if (GdkPixbufLoader* loader = PictureDecoding::load(encoded)) {
            cairo_surface_t* pixels = nullptr;
            GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
            // The pixbuf belongs to the loader, so its pixels are copied before the loader is
            // released.
            if (pixbuf && gdk_pixbuf_get_width(pixbuf) == width && gdk_pixbuf_get_height(pixbuf) == height)
                pixels = surfaceFromPixbuf(pixbuf);
            g_object_unref(loader);
            if (pixels)
                return pixels;
        }
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    }

    std::mutex decodeMutex;                  // held while decoding and while letting the pixels go
    std::atomic<bool> usedWhole{false};      // the decoded pixels were asked for since the last release
    std::atomic<bool> drawnFromCopy{false};  // a copy at another size was drawn since then
    std::atomic<bool> ready{false};          // decoded
    std::atomic<bool> handedToWorker{false}; // or nothing to decode
    // Separate from decodeMutex, so that registering a callback does not wait for a decoding in
    // progress.
    std::mutex waitingMutex;
    std::vector<std::function<void()>> waiting;
    // Replaced under decodeMutex; read without it only after ready has been seen as true.
    cairo_surface_t* surface = nullptr;
    // Const, so a worker can read the bytes while other threads use the object.
    const std::string encoded;
    int width = 0;
    int height = 0;
};

UIImage::UIImage(CGImageRef image, double scale)
    : m_pixels(std::make_shared<Pixels>(CGImageGetSurface(image))), m_scale(scale > 0 ? scale : 1)
{
}

UIImage::UIImage(std::shared_ptr<Pixels> pixels, double scale)
    : m_pixels(std::move(pixels)), m_scale(scale > 0 ? scale : 1)
{
}

UIImage::~UIImage() = default;

CGImageRef UIImage::CGImage() const
{
    // Decodes on the calling thread if that has not happened yet, and marks the whole pixels as
    // used, which keeps them through the next release pass while the picture is shown.
    return CGImageFromSurface(m_pixels->decoded());
}

CGImageRef UIImage::drawingCopy(int width, int height) const
{
    // Looks for a copy at the wanted pixel size without calling decoded(), so a picture drawn this
    // way does not count as used whole.
    cairo_surface_t* copy =
        ScaledCopies::shared().existing(m_pixels.get(), CGRectMake(0, 0, pixelWidth(), pixelHeight()), width, height);
    if (copy)
        m_pixels->drawnFromCopy.store(true, std::memory_order_relaxed);
    return CGImageFromSurface(copy);
}

CGImageRef UIImage::retainedCGImage() const
{
    return CGImageFromSurface(m_pixels->retained());
}

void UIImage::prepareForDisplayInBackground(std::function<void()> whenPrepared) const
{
    // When the pixels are ready the callback runs at once on the calling thread; otherwise the
    // thread that decodes runs it.
    if (whenPrepared && !m_pixels->whenDecoded(whenPrepared))
        whenPrepared();
    // The exchange lets one caller alone queue the work. The task holds a share of the pixels, so
    // they outlive the picture, and releaseUnusedPixels() sees them as in use.
    if (m_pixels->handedToWorker.exchange(true))
        return; // decoded already, or handed over before
    // At the main thread's priority: the main thread waits for a decoding a worker has begun.
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_HIGH), [pixels = m_pixels] { pixels->decoded(); });
}

bool UIImage::isPreparedForDisplay() const
{
    return m_pixels->ready.load(std::memory_order_acquire);
}

std::shared_ptr<UIImage> UIImage::imageWithCGImage(CGImageRef image, double scale)
{
    cairo_surface_t* surface = CGImageGetSurface(image);
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    // The new picture gives back a reference when its pixels die, so it needs one besides the
    // caller's.
    cairo_surface_reference(surface);
    return std::shared_ptr<UIImage>(new UIImage(CGImageFromSurface(surface), scale));
}

std::shared_ptr<UIImage> UIImageWithPixbuf(GdkPixbuf* pixbuf, double scale)
{
    if (!pixbuf)
        return nullptr;
    cairo_surface_t* surface = surfaceFromPixbuf(pixbuf);
    auto image = UIImageWithSurface(surface, scale);
    cairo_surface_destroy(surface);
    return image;
}

std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(const std::string& path)
{
    // The PNG branch moves the bytes into the picture and the other branch decodes them now. So a
    // PNG with a good header but damaged data still gives a picture, while another format that
    // fails to load gives nullptr.
    auto bytes = NSFileManager::defaultManager().contentsAtPath(path);
    if (!bytes)
        return nullptr;
    std::shared_ptr<UIImage> image;
    // A PNG declares its size in its header and is never turned by an orientation tag: it can wait
    // to be decoded until it is drawn.
    const auto header = PictureDecoding::readHeader(*bytes);
    if (header && header->format == "png" && PictureDecoding::hasPixelsWithin(header->width, header->height)) {
        auto pixels = std::make_shared<Pixels>(std::move(*bytes), static_cast<int>(header->width),
                                               static_cast<int>(header->height));
        image = std::shared_ptr<UIImage>(new UIImage(std::move(pixels), scaleForPath(path)));
    } else {
        image = imageWithData(*bytes, scaleForPath(path));
    }
    if (image)
        image->m_name = path;
    return image;
}

std::shared_ptr<UIImage> UIImage::imageWithData(const std::string& bytes, double scale)
{
    return imageWithDataWithinPixels(bytes, scale, PictureDecoding::kMaximumPixels);
}

std::shared_ptr<UIImage> UIImage::imageWithDataWithinPixels(const std::string& bytes, double scale,
                                                            int64_t maximumPixels)
{
    // The caller's limit can lower the general maximum but not raise it.
    GdkPixbufLoader* loader = PictureDecoding::load(bytes, std::min(maximumPixels, PictureDecoding::kMaximumPixels));
    if (!loader)
        return nullptr;
    std::shared_ptr<UIImage> image;
    if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
        // Applies the rotation or mirroring stored with a photo, which can swap width and height.
        // If no turned pixbuf can be made, the original is used.
        PixbufPtr oriented(gdk_pixbuf_apply_embedded_orientation(pixbuf));
        image = std::shared_ptr<UIImage>(
            new UIImage(CGImageFromSurface(surfaceFromPixbuf(oriented ? oriented.get() : pixbuf)), scale));
    }
    g_object_unref(loader);
    return image;
}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name)
{
    if (name.empty())
        return nullptr;
    auto& cache = namedCache();
    if (auto found = cache.find(name); found != cache.end())
        return found->second;

    std::string base = name;
    std::vector<std::string> types = {"png", "jpg", "jpeg", "gif"};
    const size_t dot = name.find_last_of('.');
    // A leading dot is not taken as the start of an extension. "photo.PNG" searches for "photo"
    // with type "PNG" in the case given, while "a.b" keeps its full name and tries the four types.
    if (dot != std::string::npos && dot > 0) {
        const std::string ext = lowercase(name.substr(dot + 1));
        if (ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "gif") {
            base = name.substr(0, dot);
            types = {name.substr(dot + 1)};
        }
    }
    const NSBundle& bundle = NSBundle::mainBundle();
    for (const std::string& type : types) {
        // The double-resolution picture is preferred, as on a scale-2 phone.
        std::optional<std::string> path = bundle.pathForResource(base + "@2x", type);
        if (!path)
            path = bundle.pathForResource(base, type);
        if (!path)
            continue;
        // "icon" and "icon.png" name the same file: one picture for both.
        if (auto found = cache.find(*path); found != cache.end()) {
            // Inserting into a std::map leaves its iterators valid, so found can still be read on
            // the next line.
            cache[name] = found->second;
            return found->second;
        }
        if (auto image = imageWithContentsOfFile(*path)) {
            // Replaces the path that loading stored as the name with the name asked for. Both keys
            // then lead to the same object; a name that is not found is not remembered and is
            // searched for again.
            image->m_name = name;
            cache[name] = image;
            cache[*path] = image;
            return image;
        }
    }
    return nullptr;
}

void UIImage::clearNamedCache()
{
    namedCache().clear();
}

size_t UIImage::releaseUnusedPixels()
{
    // A picture is named by several keys ("icon", "icon.png", its path): the cache holds it once for each.
    std::map<const UIImage*, long> slots;
    // Iterates by reference, since copying the shared_ptr would raise the use counts compared
    // below.
    for (const auto& [name, image] : namedCache())
        ++slots[image.get()];
    size_t released = 0;
    for (const auto& slot : slots) {
        const UIImage* image = slot.first;
        const long count = slot.second;
        Pixels& pixels = *image->m_pixels;
        // Nothing else holds the picture, nor another picture its pixels (a resizable copy on a screen).
        const bool shown = image->m_pixels.use_count() > 1 ||
                           std::any_of(namedCache().begin(), namedCache().end(), [&](const auto& entry) {
                               // More owners than cache entries means someone outside holds it:
                               // with three keys and one image view the use count is 4, above 3.
                               return entry.second.get() == image && entry.second.use_count() > count;
                           });
        // Drawn since the last time, and only from copies at other sizes: those are all it needs. One
        // not drawn (on a screen under the one shown) keeps what it has for when it shows again.
        const bool usedWhole = pixels.usedWhole.exchange(false, std::memory_order_relaxed);
        const bool drawnFromCopy = pixels.drawnFromCopy.exchange(false, std::memory_order_relaxed);
        if (!shown) {
            released += pixels.release();
            // With nobody showing the picture its scaled copies go too; in the branch below they
            // stay, since they are what is being drawn.
            ScaledCopies::shared().forget(&pixels);
        } else if (drawnFromCopy && !usedWhole) {
            released += pixels.release();
        }
    }
    return released;
}

namespace {
// Pictures of screens that have left go with the pass that hands their memory back.
[[maybe_unused]] const bool kReleasedWhenScreensLeave = [] {
    // Registered during static initialisation, so start-up code need not call anything for it.
    MemoryRelease::addMainThreadStep([] { UIImage::releaseUnusedPixels(); });
    return true;
}();
} // namespace

std::shared_ptr<UIImage> UIImage::imageWithColor(const UIColor& color, CGSize size, double scale)
{
    if (scale <= 0)
        scale = 1;
    // Rounds up and keeps at least one pixel: 10.2 points at scale 2 is 20.4 and becomes 21
    // pixels, so size() reports 10.5. A zero size still gives a picture of one pixel.
    const int w = std::max(1, static_cast<int>(std::ceil(size.width * scale)));
    const int h = std::max(1, static_cast<int>(std::ceil(size.height * scale)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha());
    // SOURCE stores the colour together with its alpha instead of blending it over what is there.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return std::shared_ptr<UIImage>(new UIImage(CGImageFromSurface(surface), scale));
}

CGSize UIImage::size() const
{
    // Points are pixels divided by the scale: 44 pixels at scale 2 are 22 points. The constructors
    // replace a scale that is not positive by 1, so this does not divide by zero.
    return {pixelWidth() / m_scale, pixelHeight() / m_scale};
}
int UIImage::pixelWidth() const
{
    // Known from the header or the surface, so asking for the size does not decode the picture.
    return m_pixels->width;
}
int UIImage::pixelHeight() const
{
    return m_pixels->height;
}

uint32_t UIImage::pixelAt(int x, int y) const
{
    if (!UIImageSurface(*this) || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight())
        return 0;
    cairo_surface_flush(UIImageSurface(*this));
    const unsigned char* data = cairo_image_surface_get_data(UIImageSurface(*this));
    const int stride = cairo_image_surface_get_stride(UIImageSurface(*this));
    const uint32_t p = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride)[x];
    const bool hasAlpha = cairo_image_surface_get_format(UIImageSurface(*this)) == CAIRO_FORMAT_ARGB32;
    const uint32_t a = hasAlpha ? (p >> 24) : 255;
    auto un = [a](uint32_t c) { return a == 0 ? 0u : std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    // The result is packed as red, green, blue, alpha from the top byte down, without
    // premultiplication: an opaque red pixel, stored as 0xffff0000, comes back as 0xff0000ff.
    return (un((p >> 16) & 0xff) << 24) | (un((p >> 8) & 0xff) << 16) | (un(p & 0xff) << 8) | a;
}

std::shared_ptr<UIImage> UIImage::copyWithSameSurface() const
{
    // Shares the pixels, so a variant costs no second decoding. The extra share also tells
    // releaseUnusedPixels() that the cached original is in use.
    auto copy = std::shared_ptr<UIImage>(new UIImage(m_pixels, m_scale));
    copy->m_name = m_name;
    copy->m_capInsets = m_capInsets;
    copy->m_resizingMode = m_resizingMode;
    copy->m_resizable = m_resizable;
    copy->m_renderingMode = m_renderingMode;
    return copy;
}

std::shared_ptr<UIImage> UIImage::resizableImageWithCapInsets(UIEdgeInsets capInsets, UIImageResizingMode mode) const
{
    auto copy = copyWithSameSurface();
    copy->m_capInsets = capInsets;
    copy->m_resizingMode = mode;
    copy->m_resizable = true;
    return copy;
}

std::shared_ptr<UIImage> UIImage::stretchableImageWithLeftCapWidth(long leftCapWidth, long topCapHeight) const
{
    // The phone's older form: the middle is one point wide/high and stretches.
    const CGSize s = size();
    // The right cap is what the left cap and the one-point middle leave: a width of 21 with a left
    // cap of 10 gives 10. A cap of 0 leaves both sides at 0, so the whole width stretches, and a
    // cap wider than the picture gives 0 here.
    const double right = leftCapWidth > 0 ? std::max(0.0, s.width - static_cast<double>(leftCapWidth) - 1) : 0;
    const double bottom = topCapHeight > 0 ? std::max(0.0, s.height - static_cast<double>(topCapHeight) - 1) : 0;
    return resizableImageWithCapInsets(
        UIEdgeInsetsMake(static_cast<double>(topCapHeight), static_cast<double>(leftCapWidth), bottom, right),
        UIImageResizingMode::Stretch);
}

std::shared_ptr<UIImage> UIImage::imageWithRenderingMode(UIImageRenderingMode mode) const
{
    auto copy = copyWithSameSurface();
    copy->m_renderingMode = mode;
    return copy;
}

std::shared_ptr<UIImage> UIImage::imageByScalingToSize(CGSize size, double scale) const
{
    if (scale <= 0)
        scale = 1;
    // Rounds to the nearest pixel with a minimum of one, and width and height scale independently,
    // so the proportions may change.
    const int w = std::max(1, static_cast<int>(std::lround(size.width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(size.height * scale)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    if (UIImageSurface(*this) && pixelWidth() > 0 && pixelHeight() > 0) {
        cairo_scale(cr, static_cast<double>(w) / pixelWidth(), static_cast<double>(h) / pixelHeight());
        cairo_set_source_surface(cr, UIImageSurface(*this), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        // Repeats the edge pixels outwards; otherwise the filter would mix in transparency from
        // outside the picture and leave faint borders.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    return std::shared_ptr<UIImage>(new UIImage(CGImageFromSurface(surface), scale));
}

std::string UIImageJPEGRepresentation(const std::shared_ptr<UIImage>& image, double compressionQuality)
{
    if (!image || !UIImageSurface(*image))
        return {};
    PixbufPtr rgba = pixbufFromSurface(UIImageSurface(*image));
    if (!rgba)
        return {};
    // JPEG has no alpha: drop it (transparent parts come out black, as on the phone).
    PixbufPtr rgb(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, gdk_pixbuf_get_width(rgba.get()),
                                 gdk_pixbuf_get_height(rgba.get())));
    // Starts from opaque black, so that compositing blends translucent pixels towards black.
    gdk_pixbuf_fill(rgb.get(), 0x000000ff);
    gdk_pixbuf_composite(rgba.get(), rgb.get(), 0, 0, gdk_pixbuf_get_width(rgba.get()),
                         gdk_pixbuf_get_height(rgba.get()), 0, 0, 1, 1, GDK_INTERP_NEAREST, 255);
    // The encoder takes 1 to 100 here, as text: 0.8 becomes 80, 0 becomes 1 and 1.5 becomes 100.
    const int quality = std::clamp(static_cast<int>(std::lround(compressionQuality * 100)), 1, 100);
    const std::string qualityText = std::to_string(quality);
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    const bool ok = gdk_pixbuf_save_to_buffer(rgb.get(), &buffer, &size, "jpeg", &error, "quality", qualityText.c_str(),
                                              static_cast<char*>(nullptr));
    if (error)
        g_error_free(error);
    std::string bytes;
    if (ok && buffer)
        bytes.assign(buffer, size);
    // g_free accepts null, so this also covers a failed save.
    g_free(buffer);
    return bytes;
}

std::string UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image)
{
    if (!image || !UIImageSurface(*image))
        return {};
    std::string bytes;
    cairo_surface_flush(UIImageSurface(*image));
    const cairo_status_t status = cairo_surface_write_to_png_stream(
        UIImageSurface(*image),
        [](void* closure, const unsigned char* data, unsigned int length) {
            // Cairo delivers the file in pieces, which are appended in order; if a later one
            // fails, the partial bytes are dropped below.
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    if (status != CAIRO_STATUS_SUCCESS)
        return {};
    return bytes;
}

std::shared_ptr<UIImage> UIImage::imageByApplyingGaussianBlur(double radius) const
{
    cairo_surface_t* source = UIImageSurface(*this);
    if (!source)
        return nullptr;
    const int width = pixelWidth();
    const int height = pixelHeight();
    // Works on an ARGB32 copy, so the shared source pixels stay untouched and each pixel has four
    // bytes whatever the source format.
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(target);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);

    // One pass across and one down: the Gaussian kernel is separable.
    const double sigma = std::max(radius, 0.0);
    // Beyond three sigmas the weights are negligible: a radius of 2 reaches 6 pixels each way, 13
    // weights in all. The radius counts pixels, not points. Zero or less gives no reach, which
    // skips the division by sigma and returns a plain copy.
    const int reach = static_cast<int>(std::ceil(sigma * 3));
    if (reach > 0 && width > 0 && height > 0) {
        std::vector<double> kernel(2 * reach + 1);
        double sum = 0;
        for (int i = -reach; i <= reach; ++i)
            sum += kernel[i + reach] = std::exp(-(i * i) / (2 * sigma * sigma));
        // With the weights summing to 1, an evenly coloured area keeps its value instead of
        // growing lighter or darker.
        for (double& weight : kernel)
            weight /= sum;

        unsigned char* data = cairo_image_surface_get_data(target);
        const int stride = cairo_image_surface_get_stride(target);
        std::vector<double> line;
        // Blurs count lines of length pixels, one channel at a time. Sums gather in line and are
        // written back afterwards, because writing in place would feed blurred values into the
        // neighbours. Positions past an end are clamped to the edge pixel. The channels are
        // premultiplied, so transparent pixels add no colour of their own.
        auto pass = [&](int count, int length, auto pixel) {
            for (int n = 0; n < count; ++n)
                for (int channel = 0; channel < 4; ++channel) {
                    line.assign(length, 0);
                    for (int i = 0; i < length; ++i)
                        for (int k = -reach; k <= reach; ++k)
                            line[i] += kernel[k + reach] * *pixel(n, std::clamp(i + k, 0, length - 1), channel);
                    for (int i = 0; i < length; ++i)
                        *pixel(n, i, channel) = static_cast<unsigned char>(std::clamp(std::lround(line[i]), 0L, 255L));
                }
        };
        pass(height, width,
             [&](int row, int column, int channel) { return data + row * stride + column * 4 + channel; });
        // Reads the result of the first pass, with the roles of row and column swapped in the
        // pixel function.
        pass(width, height,
             [&](int column, int row, int channel) { return data + row * stride + column * 4 + channel; });
        cairo_surface_mark_dirty(target);
    }
    auto image = UIImageWithSurface(target, m_scale);
    cairo_surface_destroy(target);
    return image;
}

void UIImage::drawInRect(CGRect rect, double alpha) const
{
    // Without a current graphics context there is nowhere to draw, and the call does nothing.
    if (CGContextRef c = UIGraphicsGetCurrentContext())
        ImageDrawing::draw(c, *this, rect, UIViewContentMode::ScaleToFill, alpha);
}

void UIImage::drawAtPoint(CGPoint point) const
{
    // Uses the size in points, so the picture is drawn at its natural size with point as its top
    // left corner.
    drawInRect(CGRect{point, size()});
}
