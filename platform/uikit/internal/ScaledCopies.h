#pragma once

#include "UIGeometry.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

// Copies of pictures' parts scaled to device pixels, so that filtering a picture down or up is done
// once per size, not on every frame. They are bounded by bytes for the whole process (the least
// recently drawn go first), and a copy that was drawn once at most and is then asked for at another
// size is replaced by it: a picture drawn at a new size every frame (stretched while a list is dragged)
// keeps one copy, not one per frame. Copies go with their picture.
//
// Any thread may ask. A copy is made outside the lock; one asked for while another thread at the main
// thread's scheduling class makes it is waited for, not made twice, unless the asker would rather be
// told when it is made. One an idle-class worker makes is never waited for: the asker makes one for
// itself. A copy is made from a surface of its own over the picture's pixels, so that two threads
// never use one cairo object at once.
class ScaledCopies {
public:
    static ScaledCopies& shared();
    // The most bytes the copies hold together.
    static constexpr size_t kBudgetBytes = size_t{32} << 20;

    struct Stats {
        size_t hits = 0;     // draws served by a copy made before
        size_t misses = 0;   // copies made by the draw that needed them
        size_t prepared = 0; // copies made ahead of their first draw
        size_t making = 0;   // copies being made now
        size_t bytes = 0;    // held now
        size_t sources = 0;  // pictures that have copies now
    };
    Stats stats();

    // A reference to the copy of `src` (pixels) of `source` at `width` x `height` pixels. The caller
    // keeps `source` alive while it asks. Without `whenMade`, a missing copy is made here and one
    // that another thread makes is waited for, or made here as well when an idle-class worker makes
    // it. With it, nothing is made or waited for here: nullptr comes back at once, a worker at the
    // main thread's priority makes the copy unless one is at it, and `whenMade` runs on the thread
    // that made it once it is stored. `owner` keys the copies when given (a picture's pixels, which
    // forget them when they go), so that they outlast the surface they were made from: a picture
    // drawn only at another size may let its own pixels go. Without it the surface keys them, and
    // they go when it does.
    cairo_surface_t* copy(cairo_surface_t* source, CGRect src, int width, int height,
                          const std::function<void()>& whenMade = nullptr, const void* owner = nullptr);
    // Makes that copy unless it is there or being made; the caller keeps `source` alive meanwhile.
    void prepare(cairo_surface_t* source, CGRect src, int width, int height, const void* owner = nullptr);
    // A reference to the copy of `owner`'s part at that size when it is made, else nullptr (nothing is
    // made or waited for).
    cairo_surface_t* existing(const void* owner, CGRect src, int width, int height);
    // Lets go the copies of `owner`.
    void forget(const void* owner);

private:
    struct Entry {
        const void* key; // the owner, or the source surface
        uint64_t id;     // unique to the entry
        CGRect src;
        int width;
        int height;
        cairo_surface_t* scaled; // nullptr while a thread makes it
        size_t bytes;
        size_t uses;                                // draws served
        bool claimed;                               // a thread makes it (else queued for a worker)
        bool makerWaitable;                         // that thread is not in the idle scheduling class
        std::vector<std::function<void()>> waiting; // told once it is made
    };
    using Entries = std::list<Entry>;
    using Lock = std::unique_lock<std::mutex>;

    ScaledCopies() = default;
    // The entry for this part and size (end() when there is none), after dropping the copies of the
    // part at other sizes that were drawn once at most.
    Entries::iterator find(const void* key, CGRect src, int width, int height);
    // Adds an entry not yet made, counted as drawn `uses` times.
    Entries::iterator add(const void* key, CGRect src, int width, int height, size_t uses);
    // Makes the copy of an entry not yet claimed from `source`, with the lock released, and stores it,
    // counted as drawn `uses` times; returns with the lock released, once those waiting for it are told.
    cairo_surface_t* make(Lock& lock, Entries::iterator entry, size_t uses, cairo_surface_t* source);
    // Makes the copy of the entry `id` of `key` from `source` when the entry is still there, not made
    // and not claimed (a worker's part of copy()).
    void makeQueued(const void* key, uint64_t id, cairo_surface_t* source);
    void keepWithinBudget(Entries::iterator keep);
    void drop(Entries::iterator entry);
    // Forgets the copies keyed by `source` when it is destroyed.
    void watch(cairo_surface_t* source);

    std::mutex m_mutex;
    std::condition_variable m_made;
    Entries m_entries; // the most recently drawn first
    std::unordered_map<const void*, std::vector<Entries::iterator>> m_byKey;
    size_t m_bytes = 0;
    uint64_t m_lastId = 0;
    Stats m_counts;
};
