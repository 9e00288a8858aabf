#pragma once

#include <cstddef>

typedef struct _cairo_surface cairo_surface_t;

// Memory for the pictures kept between frames. The first write to each fresh page of memory costs
// a fault, about fifteen microseconds here, and the rows of one list keep a few megabytes of
// pictures: a screen's first frame would fault in some seven hundred small pages, and a screen
// opened again, after the system took back the memory of the last one's pictures, as many again.
// These pictures take their pixels from one region of the process, held in huge pages where the
// system allows, and a picture that goes leaves its pixels in place for the next one.
namespace PicturePages {

// An ARGB32 surface with transparent pixels from the region; nullptr when the region has no room
// left for it.
cairo_surface_t* create(int width, int height);

// Has a thread of its own write the region's first pages, where the pictures of a screen's list go
// and then the picture of a screen that slides (`frameBytes`, the frame's own size), so that the
// first frame to keep pictures, and the first frame of the first slide, find them in place. Called
// when a frame is drawn; a frame larger than any before asks for more.
void prepare(size_t frameBytes);
// How many of the region's first bytes are in place (0 until the first such thread is done).
size_t bytesReady();

// Bytes of the region the pictures alive now take.
size_t bytesInUse();
// Bytes of the region ever handed out to pictures.
size_t bytesTouched();

} // namespace PicturePages
