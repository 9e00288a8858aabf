#include "ScaledCopies.h"

#include "Dispatch.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include <sched.h>

namespace {

cairo_user_data_key_t g_pixelsKey;

// A surface of its own over the pixels of `source`, for one thread to read them through.
cairo_surface_t* privateView(cairo_surface_t* source)
{
    unsigned char* pixels = cairo_image_surface_get_data(source);
    if (!pixels)
        return cairo_surface_reference(source);
    return cairo_image_surface_create_for_data(
        pixels, cairo_image_surface_get_format(source), cairo_image_surface_get_width(source),
        cairo_image_surface_get_height(source), cairo_image_surface_get_stride(source));
}

bool allOpaque(const unsigned char* pixels, int width, int height, int stride)
{
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            if ((row[x] >> 24) != 0xff)
                return false;
    }
    return true;
}

// Scales `src` of `source` to `width` x `height` pixels. The pixels are written once, into one
// buffer: a copy with no transparent pixel is then read as RGB24 from the same bytes, so that painting
// it copies pixels rather than blending them. Fresh pages cost a fault on their first write, which
// is most of a copy's cost; a second buffer for the opaque form would double it.
cairo_surface_t* makeScaledCopy(cairo_surface_t* source, CGRect src, int width, int height)
{
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    auto* pixels = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(stride) * height, 1));
    if (!pixels)
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
    cairo_surface_t* argb = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
    cairo_surface_t* view = privateView(source);
    cairo_t* c = cairo_create(argb);
    cairo_scale(c, width / src.size.width, height / src.size.height);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(view);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, src.origin.x, src.origin.y);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(c, pattern);
    cairo_paint(c);
    cairo_pattern_destroy(pattern);
    cairo_destroy(c);
    cairo_surface_destroy(view);
    cairo_surface_flush(argb);
    cairo_surface_t* scaled = argb;
    if (allOpaque(pixels, width, height, stride)) {
        cairo_surface_t* rgb = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB24, width, height, stride);
        if (cairo_surface_status(rgb) == CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(argb);
            scaled = rgb;
        } else {
            cairo_surface_destroy(rgb);
        }
    }
    if (cairo_surface_set_user_data(scaled, &g_pixelsKey, pixels, std::free) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(scaled);
        std::free(pixels);
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
    }
    return scaled;
}

} // namespace

ScaledCopies& ScaledCopies::shared()
{
    static ScaledCopies* copies = new ScaledCopies; // drawing may go on while the process ends
    return *copies;
}

ScaledCopies::Stats ScaledCopies::stats()
{
    std::lock_guard lock(m_mutex);
    Stats stats = m_counts;
    stats.bytes = m_bytes;
    stats.sources = m_byKey.size();
    return stats;
}

cairo_surface_t* ScaledCopies::copy(cairo_surface_t* source, CGRect src, int width, int height,
                                    const std::function<void()>& whenMade, const void* owner)
{
    const void* key = owner ? owner : source;
    Lock lock(m_mutex);
    for (;;) {
        const auto entry = find(key, src, width, height);
        if (entry == m_entries.end())
            break;
        if (entry->scaled) {
            ++m_counts.hits;
            ++entry->uses;
            m_entries.splice(m_entries.begin(), m_entries, entry);
            return cairo_surface_reference(entry->scaled);
        }
        if (whenMade) { // a worker makes it, or will
            entry->waiting.push_back(whenMade);
            return nullptr;
        }
        if (entry->claimed && entry->makerWaitable) { // another thread is making it
            m_made.wait(lock);
            continue;
        }
        ++m_counts.misses;
        if (entry->claimed) {
            // An idle-class worker is making it, which a busy processor may not run for long: made
            // here as well, for this draw alone, rather than waited for.
            lock.unlock();
            return makeScaledCopy(source, src, width, height);
        }
        return make(lock, entry, 1, source); // queued for a worker that has not started: made here
    }
    if (!owner)
        watch(source);
    if (whenMade) {
        const auto entry = add(key, src, width, height, 0);
        entry->waiting.push_back(whenMade);
        const uint64_t id = entry->id;
        lock.unlock();
        // The worker holds the picture's pixels until it has made the copy, and makes it only while
        // its entry is there: an owner that went took its entries with it. It works at the main
        // thread's priority: until the copy is there, every frame paints the picture the slow way.
        dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_HIGH),
                       [key, id, source = cairo_surface_reference(source)] {
                           shared().makeQueued(key, id, source);
                           cairo_surface_destroy(source);
                       });
        return nullptr;
    }
    ++m_counts.misses;
    return make(lock, add(key, src, width, height, 1), 1, source);
}

void ScaledCopies::prepare(cairo_surface_t* source, CGRect src, int width, int height, const void* owner)
{
    const void* key = owner ? owner : source;
    Lock lock(m_mutex);
    auto entry = find(key, src, width, height);
    if (entry == m_entries.end()) {
        if (!owner)
            watch(source);
        entry = add(key, src, width, height, 0);
    } else if (entry->scaled || entry->claimed) {
        return;
    }
    ++m_counts.prepared;
    cairo_surface_destroy(make(lock, entry, 0, source));
}

void ScaledCopies::makeQueued(const void* key, uint64_t id, cairo_surface_t* source)
{
    Lock lock(m_mutex);
    const auto found = m_byKey.find(key);
    if (found == m_byKey.end())
        return;
    for (const auto entry : found->second)
        if (entry->id == id) {
            if (entry->scaled || entry->claimed)
                return;
            ++m_counts.prepared;
            cairo_surface_destroy(make(lock, entry, 0, source));
            return;
        }
}

cairo_surface_t* ScaledCopies::existing(const void* owner, CGRect src, int width, int height)
{
    Lock lock(m_mutex);
    const auto entry = find(owner, src, width, height);
    if (entry == m_entries.end() || !entry->scaled)
        return nullptr;
    ++m_counts.hits;
    ++entry->uses;
    m_entries.splice(m_entries.begin(), m_entries, entry);
    return cairo_surface_reference(entry->scaled);
}

ScaledCopies::Entries::iterator ScaledCopies::find(const void* key, CGRect src, int width, int height)
{
    const auto found = m_byKey.find(key);
    if (found == m_byKey.end())
        return m_entries.end();
    auto match = m_entries.end();
    std::vector<Entries::iterator> stale;
    for (const auto entry : found->second) {
        if (!CGRectEqualToRect(entry->src, src))
            continue;
        if (entry->width == width && entry->height == height)
            match = entry;
        // Made for a size the part is no longer drawn at: drawn once (one frame of a stretch) or
        // never (made by a worker for a frame that had moved on by then).
        else if (entry->scaled && entry->uses <= 1)
            stale.push_back(entry);
    }
    for (const auto entry : stale)
        drop(entry);
    return match;
}

ScaledCopies::Entries::iterator ScaledCopies::add(const void* key, CGRect src, int width, int height, size_t uses)
{
    m_entries.push_front({key, ++m_lastId, src, width, height, nullptr, 0, uses, false, false, {}});
    m_byKey[key].push_back(m_entries.begin());
    return m_entries.begin();
}

cairo_surface_t* ScaledCopies::make(Lock& lock, Entries::iterator entry, size_t uses, cairo_surface_t* source)
{
    entry->claimed = true;
    entry->makerWaitable = sched_getscheduler(0) != SCHED_IDLE;
    entry->uses = uses;
    ++m_counts.making;
    lock.unlock();
    cairo_surface_t* scaled = makeScaledCopy(source, entry->src, entry->width, entry->height);
    lock.lock();
    --m_counts.making;
    // An entry being made stays where it is: nothing drops it (its key's forget waits for it).
    entry->scaled = scaled;
    entry->bytes = static_cast<size_t>(cairo_image_surface_get_stride(scaled)) * entry->height;
    m_bytes += entry->bytes;
    m_made.notify_all();
    cairo_surface_reference(scaled);
    auto waiting = std::move(entry->waiting);
    keepWithinBudget(entry);
    lock.unlock();
    for (auto& told : waiting)
        told();
    return scaled;
}

void ScaledCopies::keepWithinBudget(Entries::iterator keep)
{
    auto it = m_entries.end();
    while (m_bytes > kBudgetBytes && it != m_entries.begin()) {
        const auto oldest = std::prev(it);
        if (oldest == keep || !oldest->scaled) {
            it = oldest;
            continue;
        }
        drop(oldest);
    }
}

void ScaledCopies::drop(Entries::iterator entry)
{
    const auto found = m_byKey.find(entry->key);
    if (found != m_byKey.end()) {
        std::erase(found->second, entry);
        if (found->second.empty())
            m_byKey.erase(found);
    }
    m_bytes -= entry->bytes;
    cairo_surface_destroy(entry->scaled);
    m_entries.erase(entry);
}

// The mark is set under the lock; painting from a picture reads neither its user data nor this
// mark, so a worker may set it while the main thread paints from the same picture.
void ScaledCopies::watch(cairo_surface_t* source)
{
    static const cairo_user_data_key_t key{};
    if (cairo_surface_get_user_data(source, &key))
        return;
    cairo_surface_set_user_data(source, &key, source, [](void* data) { shared().forget(data); });
}

void ScaledCopies::forget(const void* owner)
{
    Lock lock(m_mutex);
    for (;;) {
        const auto found = m_byKey.find(owner);
        if (found == m_byKey.end())
            return;
        // A copy being made is waited for: its maker stores it in its entry.
        const bool making = std::any_of(found->second.begin(), found->second.end(),
                                        [](const auto entry) { return entry->claimed && !entry->scaled; });
        if (!making) {
            const auto entries = found->second; // drop() edits the list and erases it with its last entry
            for (const auto entry : entries)
                drop(entry);
            return;
        }
        m_made.wait(lock);
    }
}
