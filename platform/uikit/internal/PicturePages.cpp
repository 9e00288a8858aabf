#include "PicturePages.h"

#include <cairo.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

namespace PicturePages {

namespace {

constexpr size_t kHugePageBytes = size_t(2) << 20;
// Room for the kept pictures at their limit and the ones replacing them within a frame.
constexpr size_t kRegionBytes = size_t(32) << 20;
constexpr size_t kAlignment = 64;
// What the pictures of one screen's list take at twice the scale: three to four megabytes.
constexpr size_t kListBytes = size_t(4) << 20;

std::atomic<size_t> g_ready{0};
std::mutex g_askedMutex;
size_t g_asked = 0;

// Writes the region's first `length` bytes (those written before cost little) and says they are in place.
void populate(unsigned char* base, size_t length)
{
    if (::madvise(base, length, MADV_POPULATE_WRITE) != 0) {
        // Kernels before 5.14 lack it: each page is written in turn. An atomic add of nothing
        // leaves a byte the main thread may have drawn meanwhile as it is.
        const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        for (size_t at = 0; at < length; at += page)
            __atomic_fetch_add(base + at, 0, __ATOMIC_RELAXED);
    }
    size_t ready = g_ready;
    while (ready < length && !g_ready.compare_exchange_weak(ready, length)) {
    }
}

// Blocks of the region by offset: the free ones (merged with their neighbours) and the ones in use.
struct Region {
    std::mutex mutex;
    unsigned char* base = nullptr;
    std::map<size_t, size_t> free;
    std::map<size_t, size_t> used;
    size_t inUse = 0;
    size_t touched = 0; // the end of the highest block ever handed out
};

// Reserved once and never given back, so pictures released at exit still find it.
Region& region()
{
    static Region* r = [] {
        auto* made = new Region;
        void* reserved = ::mmap(nullptr, kRegionBytes + kHugePageBytes, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (reserved == MAP_FAILED)
            return made;
        const auto start = reinterpret_cast<uintptr_t>(reserved);
        made->base = reinterpret_cast<unsigned char*>((start + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes);
        ::madvise(made->base, kRegionBytes, MADV_HUGEPAGE); // advice only: small pages when refused
        made->free.emplace(0, kRegionBytes);
        return made;
    }();
    return *r;
}

cairo_user_data_key_t g_blockKey;

void release(void* pixels)
{
    Region& r = region();
    std::lock_guard lock(r.mutex);
    const auto offset = static_cast<size_t>(static_cast<unsigned char*>(pixels) - r.base);
    const auto found = r.used.find(offset);
    if (found == r.used.end())
        return;
    size_t start = offset, length = found->second;
    r.inUse -= length;
    r.used.erase(found);
    auto next = r.free.lower_bound(start);
    if (next != r.free.end() && next->first == start + length) {
        length += next->second;
        next = r.free.erase(next);
    }
    if (next != r.free.begin()) {
        auto before = std::prev(next);
        if (before->first + before->second == start) {
            start = before->first;
            length += before->second;
            r.free.erase(before);
        }
    }
    r.free.emplace(start, length);
}

// The lowest free block that holds `length`, so pictures gather at the start of the region, and how
// many of its first bytes were written before (the rest of the region is still as the system gave
// it: zeros).
unsigned char* take(size_t length, size_t& written)
{
    Region& r = region();
    std::lock_guard lock(r.mutex);
    if (!r.base)
        return nullptr;
    const auto fits =
        std::find_if(r.free.begin(), r.free.end(), [&](const auto& block) { return block.second >= length; });
    if (fits == r.free.end())
        return nullptr;
    const size_t offset = fits->first, left = fits->second - length;
    r.free.erase(fits);
    if (left > 0)
        r.free.emplace(offset + length, left);
    r.used.emplace(offset, length);
    r.inUse += length;
    written = std::min(length, r.touched > offset ? r.touched - offset : 0);
    r.touched = std::max(r.touched, offset + length);
    return r.base + offset;
}

} // namespace

cairo_surface_t* create(int width, int height)
{
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride <= 0 || height <= 0)
        return nullptr;
    const size_t bytes = size_t(stride) * size_t(height);
    size_t written = 0;
    unsigned char* pixels = take((bytes + kAlignment - 1) / kAlignment * kAlignment, written);
    if (!pixels)
        return nullptr;
    std::memset(pixels, 0, std::min(bytes, written)); // what a picture that went left there
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
    if (cairo_surface_set_user_data(surface, &g_blockKey, pixels, release) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        release(pixels);
        return nullptr;
    }
    return surface;
}

void prepare(size_t frameBytes)
{
    const size_t wanted =
        std::min(kRegionBytes, (kListBytes + frameBytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes);
    {
        std::lock_guard lock(g_askedMutex);
        if (wanted <= g_asked)
            return;
        g_asked = wanted;
    }
    Region& r = region();
    if (r.base)
        std::thread(populate, r.base, wanted).detach();
}

size_t bytesReady()
{
    return g_ready;
}

size_t bytesInUse()
{
    Region& r = region();
    std::lock_guard lock(r.mutex);
    return r.inUse;
}

size_t bytesTouched()
{
    Region& r = region();
    std::lock_guard lock(r.mutex);
    return r.touched;
}

} // namespace PicturePages
