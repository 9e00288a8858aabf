// The memory of the pictures kept between frames.
#include "PlatformTest.h"

#include "GroupBackingStore.h"
#include "PicturePages.h"
#include "Renderer.h"
#include "UIView.h"

#include <cairo.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace {

class PicturePagesTest : public PlatformTest {};

// Whether every page of a picture's memory is in place.
bool inPlace(cairo_surface_t* picture)
{
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(cairo_image_surface_get_data(picture)) / page * page;
    const size_t length = static_cast<size_t>(cairo_image_surface_get_stride(picture)) *
                          static_cast<size_t>(cairo_image_surface_get_height(picture));
    std::vector<unsigned char> resident((length + page - 1) / page + 1);
    if (mincore(reinterpret_cast<void*>(start), length, resident.data()) != 0)
        return false;
    for (size_t i = 0; i < (length + page - 1) / page; ++i)
        if ((resident[i] & 1) == 0)
            return false;
    return true;
}

// Once a first frame is drawn, a thread of its own puts the pages of the first pictures in place: a
// list's pictures (four megabytes) and a screen sliding over the whole frame then find every page
// of their memory there before they are drawn.
TEST_F(PicturePagesTest, TheFirstPicturesFindTheirPagesInPlaceOnceAFrameIsDrawn)
{
    GroupBackingStore::clear();
    UIFrameBuffer frame(750, 1334);
    auto root = UIView::create(CGRectMake(0, 0, 375, 667));
    frame.render(*root);
    const size_t frameBytes = size_t{750} * 1334 * 4;
    ASSERT_TRUE(waitFor([&] { return PicturePages::bytesReady() >= (size_t{4} << 20) + frameBytes; }));

    cairo_surface_t* list = PicturePages::create(1000, 1000);
    cairo_surface_t* screen = PicturePages::create(750, 1334);
    ASSERT_TRUE(list && screen);
    EXPECT_TRUE(inPlace(list));
    EXPECT_TRUE(inPlace(screen));
    cairo_surface_destroy(screen);
    cairo_surface_destroy(list);
}

} // namespace
