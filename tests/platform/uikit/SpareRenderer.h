#pragma once

#include "NSRunLoop.h"
#include "internal/web/RendererProcess.h"

#include <memory>

// The idle renderer of `role`, taken as a page takes it: the main loop turns until it is handed
// over (started on a background queue when there was none). nullptr when none came within `limit`
// seconds.
inline std::unique_ptr<RendererProcess> takeSpareRenderer(RendererProcess::Role role = RendererProcess::Role::Pages,
                                                          double limit = 30)
{
    struct Handed {
        bool done = false;
        std::unique_ptr<RendererProcess> renderer;
    };
    auto handed = std::make_shared<Handed>();
    RendererProcess::take(role, [handed](std::unique_ptr<RendererProcess> renderer) {
        handed->renderer = std::move(renderer);
        handed->done = true;
    });
    NSRunLoop::mainRunLoop().runUntil([&] { return handed->done; }, limit);
    return std::move(handed->renderer);
}
