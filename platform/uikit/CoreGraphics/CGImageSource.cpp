#include "CGImageSource.h"

#include "CairoBridge.h"
#include "NSFileManager.h"
#include "PictureDecoding.h"
#include "UIImage.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace {

// Walks the blocks of a GIF file: the delay of each frame (from its graphic control extension,
// in hundredths of a second) and the loop count of the application extension.
bool parseGif(const std::string& b, std::vector<double>& delays, long& loopCount)
{
    auto byte = [&](size_t i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0u; };
    if (b.size() < 13 || b.compare(0, 3, "GIF") != 0)
        return false;
    size_t pos = 13;
    const unsigned flags = byte(10);
    if (flags & 0x80)
        pos += 3u * (1u << ((flags & 0x07) + 1));
    double pendingDelay = 0;
    auto skipSubBlocks = [&] {
        while (pos < b.size()) {
            const unsigned n = byte(pos);
            pos += 1 + n;
            if (n == 0)
                break;
        }
    };
    while (pos < b.size()) {
        const unsigned kind = byte(pos);
        if (kind == 0x3B)
            break;
        if (kind == 0x21) {
            const unsigned label = byte(pos + 1);
            if (label == 0xF9 && byte(pos + 2) >= 4)
                pendingDelay = static_cast<double>(byte(pos + 4) | (byte(pos + 5) << 8)) / 100.0;
            if (label == 0xFF && byte(pos + 2) == 11 && b.compare(pos + 3, 8, "NETSCAPE") == 0)
                loopCount = static_cast<long>(byte(pos + 16) | (byte(pos + 17) << 8));
            pos += 2;
            skipSubBlocks();
        } else if (kind == 0x2C) {
            const unsigned local = byte(pos + 9);
            pos += 10;
            if (local & 0x80)
                pos += 3u * (1u << ((local & 0x07) + 1));
            pos += 1; // LZW minimum code size
            skipSubBlocks();
            delays.push_back(pendingDelay);
            pendingDelay = 0;
        } else {
            break; // damaged file: keep the frames found so far
        }
    }
    return !delays.empty();
}

} // namespace

std::shared_ptr<CGImageSource> CGImageSource::createWithFile(const std::string& path)
{
    auto bytes = NSFileManager::defaultManager().contentsAtPath(path);
    if (!bytes)
        return nullptr;
    return createWithData(*bytes);
}

std::shared_ptr<CGImageSource> CGImageSource::createWithData(const std::string& bytes)
{
    auto source = std::shared_ptr<CGImageSource>(new CGImageSource());
    if (!source->load(bytes))
        return nullptr;
    return source;
}

bool CGImageSource::load(const std::string& bytes)
{
    GdkPixbufLoader* loader = PictureDecoding::load(bytes);
    if (!loader)
        return false;
    GdkPixbufAnimation* animation = gdk_pixbuf_loader_get_animation(loader);
    if (animation)
        m_animation = g_object_ref(animation);
    g_object_unref(loader);
    if (!m_animation)
        return false;
    if (!parseGif(bytes, m_delays, m_loopCount) || gdk_pixbuf_animation_is_static_image(animation)) {
        m_delays.assign(1, 0.0);
        m_loopCount = 0;
    }
    return true;
}

CGImageSource::~CGImageSource()
{
    if (m_animation)
        g_object_unref(m_animation);
}

double CGImageSource::delayAtIndex(size_t index) const
{
    return index < m_delays.size() ? m_delays[index] : 0;
}

std::shared_ptr<UIImage> CGImageSource::imageAtIndex(size_t index) const
{
    if (!m_animation || index >= m_delays.size())
        return nullptr;
    auto* animation = static_cast<GdkPixbufAnimation*>(m_animation);
    GdkPixbuf* pixbuf = nullptr;
    GdkPixbufAnimationIter* iter = nullptr;
    if (gdk_pixbuf_animation_is_static_image(animation)) {
        pixbuf = gdk_pixbuf_animation_get_static_image(animation);
    } else {
        // Step an iterator from the start by each frame's own delay until frame `index` shows.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        GTimeVal time{1000, 0};
        iter = gdk_pixbuf_animation_get_iter(animation, &time);
        for (size_t i = 0; i < index; ++i) {
            const int delay = gdk_pixbuf_animation_iter_get_delay_time(iter);
            if (delay < 0)
                break;
            const long micros = time.tv_usec + static_cast<long>(delay) * 1000;
            time.tv_sec += micros / 1000000;
            time.tv_usec = micros % 1000000;
            gdk_pixbuf_animation_iter_advance(iter, &time);
        }
        G_GNUC_END_IGNORE_DEPRECATIONS
        pixbuf = gdk_pixbuf_animation_iter_get_pixbuf(iter);
    }
    auto image = UIImageWithPixbuf(pixbuf);
    if (iter)
        g_object_unref(iter);
    return image;
}
