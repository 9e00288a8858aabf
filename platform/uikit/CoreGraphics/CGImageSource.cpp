#include "CGImageSource.h"

#include "CairoBridge.h"
#include "NSFileManager.h"
#include "PictureDecoding.h"
#include "UIImage.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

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
    auto frames = PictureDecoding::gifFrames(bytes);
    m_delays = std::move(frames.delays);
    m_loopCount = frames.loopCount;
    if (m_delays.empty() || gdk_pixbuf_animation_is_static_image(animation)) {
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
