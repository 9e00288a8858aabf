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

// Once a first frame is drawn, a thread of its own puts the pages of the first pictures in place:
// a picture of four megabytes then finds every page of its memory there before it is drawn.
TEST_F(PicturePagesTest, TheFirstPicturesFindTheirPagesInPlaceOnceAFrameIsDrawn)
{
    GroupBackingStore::clear();
    UIFrameBuffer frame(100, 100);
    auto root = UIView::create(CGRectMake(0, 0, 50, 50));
    frame.render(*root);
    ASSERT_TRUE(waitFor([] { return PicturePages::bytesReady() >= (size_t{4} << 20); }));

    cairo_surface_t* picture = PicturePages::create(1000, 1000);
    ASSERT_TRUE(picture);
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(cairo_image_surface_get_data(picture)) / page * page;
    const size_t length = size_t{1000} * 1000 * 4;
    std::vector<unsigned char> resident((length + page - 1) / page + 1);
    ASSERT_EQ(mincore(reinterpret_cast<void*>(start), length, resident.data()), 0);
    size_t missing = 0;
    for (size_t i = 0; i < (length + page - 1) / page; ++i)
        missing += (resident[i] & 1) == 0;
    EXPECT_EQ(missing, 0u);
    cairo_surface_destroy(picture);
}

} // namespace
