#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_rectangle_int cairo_rectangle_int_t;
class FrameDamage;
class UIImage;
class UIView;

// Draws view trees with Cairo and Pango: backgrounds, alpha, corner radii, borders, shadows,
// clipping, transforms, shape layers and contents pictures, each view's drawRect (labels, images,
// buttons, text fields and the other controls draw themselves there), subviews offset by their
// parent's bounds origin, and mask views. Each render first lays out what needs layout. Views
// wholly outside the area a clipping ancestor leaves visible are skipped, and so are the pixels
// that an opaque later sibling paints over (a screen beneath one going away is drawn only where it
// shows). A view that an animation moves is drawn at whole device pixels from where it rests.
class UIRenderer {
public:
    // Writes a PNG of `view`'s bounds at `scale` (a 375 x 667 window at 2 gives 750 x 1334).
    static bool snapshot(UIView& view, const std::string& path, double scale = 2.0);
    // The same picture in memory. A picture shows the screen as it settles: a scaled copy of a
    // picture that a worker has not made yet is made or waited for.
    static std::shared_ptr<UIImage> renderToImage(UIView& view, double scale = 2.0);
    // Draws a frame into an existing image surface (cleared first): the view's bounds fill it, scaled
    // by surface width / bounds width (the shell's window). An image view whose picture's scaled copy
    // is not made yet paints the picture without it for this frame (see ImageDrawing::draw).
    static void renderToSurface(UIView& view, cairo_surface_t* surface);
    // The same, drawn only inside `areas` (device pixels, not cleared first elsewhere): the pixels
    // outside them keep what the surface held (the frames FrameDamage says changed only there).
    // Such a frame then prepares pictures ahead while the main thread's work since the last such
    // frame (its input, replies, layout and drawing) stays under timeForPicturesAhead().
    static void renderToSurface(UIView& view, cairo_surface_t* surface,
                                const std::vector<cairo_rectangle_int_t>& areas);
    // Until `until`, draws the pictures that a frame of `view` on `surface` would keep of masked views
    // it has not shown yet (beneath a screen going away, or laid out and not drawn yet), one after
    // another, so that the frame showing them composites them from the kept pictures (see
    // GroupBackingStore::prepare); views an animation moves and views outside the frame are left.
    // With `idleFrame` (the frame drew nothing), also the moving picture of a resting screen that a
    // transition may move whole (GroupBackingStore::setReadyToMove).
    static void preparePicturesAhead(UIView& view, cairo_surface_t* surface,
                                     std::chrono::steady_clock::time_point until, bool idleFrame);
    // How much of the main thread's time a frame may take, its drawing included, before it stops
    // preparing pictures ahead (3 ms of a 16.7 ms frame; 0: none are prepared).
    static void setTimeForPicturesAhead(double seconds);
    static double timeForPicturesAhead();
    // Draws `view` and its subviews into `cr`, whose user space is the view's bounds coordinates.
    static void drawViewHierarchy(UIView& view, cairo_t* cr);

    // How many views drew themselves in the last render (for tests of the culling).
    static size_t lastDrawnViewCount();
    // How many device pixels the groups of translucent views drawn again took in the last render
    // (for tests of their size: each is allocated, filled and composited whole).
    static size_t lastGroupPixelCount();
};

// A picture that frames are drawn into again and again (benchmarks of scrolling and layout), so
// that no frame allocates its own; each frame draws only where it differs from the last.
class UIFrameBuffer {
public:
    UIFrameBuffer(int pixelWidth, int pixelHeight);
    ~UIFrameBuffer();
    UIFrameBuffer(const UIFrameBuffer&) = delete;
    UIFrameBuffer& operator=(const UIFrameBuffer&) = delete;

    // Draws `view`'s bounds over the whole picture (as renderToSurface), where it changed since the
    // last render.
    void render(UIView& view);
    const unsigned char* pixels() const;

private:
    cairo_surface_t* m_surface = nullptr;
    std::unique_ptr<FrameDamage> m_damage;
};
