#pragma once

#include "UIGeometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class UIColor;

// The pixels of a picture, opaque outside the platform.
struct CGImage;
using CGImageRef = CGImage*;

enum class UIImageResizingMode { Tile, Stretch };
enum class UIImageRenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

// A decoded picture: premultiplied ARGB pixels and a scale (pixels per point), so that "name@2x.png" is as large in
// points as "name.png". Immutable once made; shared. A PNG file is decoded when its pixels are first needed (drawn,
// read or encoded), not when it is opened: a screen that opens several large pictures and shows one decodes one.
class UIImage {
public:
    // A picture of the bundle by name ("icon", "icon.png", "photo.jpg"): tries "name@2x.png",
    // "name.png", then JPEG and GIF; cached by name as on the phone. nullptr when missing.
    static std::shared_ptr<UIImage> imageNamed(const std::string& name);
    static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::string& path);
    // PNG, JPEG or GIF (first frame) bytes; nullptr when they are not a picture.
    static std::shared_ptr<UIImage> imageWithData(const std::string& bytes, double scale = 1.0);
    // The same for bytes from outside (the network): nullptr as well when decoding them would make
    // more than `maximumPixels` pixels, every frame of an animation counted. Refused from the
    // header, before a pixel is decoded.
    static std::shared_ptr<UIImage> imageWithDataWithinPixels(const std::string& bytes, double scale,
                                                              int64_t maximumPixels);
    // Shares the pixels of `image` (of another picture, or of a picture context).
    static std::shared_ptr<UIImage> imageWithCGImage(CGImageRef image, double scale = 1.0);
    // A picture of `size` points at `scale` filled with one colour.
    static std::shared_ptr<UIImage> imageWithColor(const UIColor& color, CGSize size = {1, 1}, double scale = 1.0);
    // Drops the imageNamed cache (tests that point the bundle elsewhere).
    static void clearNamedCache();
    // Lets go the decoded pixels of the imageNamed pictures that nothing but the cache holds (their
    // screens have left), with the copies scaled for drawing them, and those of pictures shown only
    // at another size since the last call (their copies stay): the files' bytes are kept to decode
    // them again. Returns the bytes let go. The platform calls it on the main thread once screens
    // have left and the application is quiet.
    static size_t releaseUnusedPixels();

    ~UIImage();
    UIImage(const UIImage&) = delete;
    UIImage& operator=(const UIImage&) = delete;

    CGSize size() const; // points
    double scale() const { return m_scale; }
    int pixelWidth() const;
    int pixelHeight() const;
    // The pixels, decoded here when they were not yet. Main thread: the pixels of a picture that
    // nothing shows may be let go and decoded again (releaseUnusedPixels).
    CGImageRef CGImage() const;
    // The same for any thread, with a reference the caller drops (cairo_surface_destroy inside the
    // platform), so that the pixels outlast their release.
    CGImageRef retainedCGImage() const;
    // Starts decoding the pixels on a worker at the main thread's priority, for a picture about to be
    // shown: a draw that needs them then waits only for what is left, or decodes them itself when no
    // worker has begun. `whenPrepared` runs once they are decoded, on the thread that decoded them, or
    // here at once when they are decoded already.
    void prepareForDisplayInBackground(std::function<void()> whenPrepared = nullptr) const;
    // Whether the pixels are decoded: reading or drawing them costs no decoding.
    bool isPreparedForDisplay() const;
    // What the platform's drawing caches key this picture's pixels by (shared with the pictures that
    // share them): copies scaled for drawing outlast the decoded pixels and go with the picture.
    const void* pixelsKey() const { return m_pixels.get(); }
    // The copy of the whole picture at `width` x `height` pixels made for drawing it before, with a
    // reference the caller drops; nullptr when there is none (nothing is made). Drawing from it needs
    // no decoded pixels.
    CGImageRef drawingCopy(int width, int height) const;
    // The bundle name or file path it came from ("" when made in memory).
    const std::string& name() const { return m_name; }

    // The pixel at (x, y) in pixels as straight (not premultiplied) 0...255 RGBA, packed 0xRRGGBBAA.
    uint32_t pixelAt(int x, int y) const;

    // Stretchable pictures: the caps stay as they are and the middle stretches or tiles.
    std::shared_ptr<UIImage> resizableImageWithCapInsets(UIEdgeInsets capInsets,
                                                         UIImageResizingMode mode = UIImageResizingMode::Tile) const;
    std::shared_ptr<UIImage> stretchableImageWithLeftCapWidth(long leftCapWidth, long topCapHeight) const;
    UIEdgeInsets capInsets() const { return m_capInsets; }
    UIImageResizingMode resizingMode() const { return m_resizingMode; }
    bool isResizable() const { return m_resizable; }

    std::shared_ptr<UIImage> imageWithRenderingMode(UIImageRenderingMode mode) const;
    UIImageRenderingMode renderingMode() const { return m_renderingMode; }

    // The picture redrawn at `size` points and `scale` (smooth filtering).
    std::shared_ptr<UIImage> imageByScalingToSize(CGSize size, double scale = 1.0) const;
    // The picture blurred by a Gaussian of standard deviation `radius` pixels (the phone's
    // Gaussian blur filter); the edges extend outwards.
    std::shared_ptr<UIImage> imageByApplyingGaussianBlur(double radius) const;

    // Draws into the current graphics context: scaled to fill `rect`, or at its size in points.
    void drawInRect(CGRect rect, double alpha = 1.0) const;
    void drawAtPoint(CGPoint point) const;

private:
    struct Pixels;
    UIImage(CGImageRef image, double scale);
    UIImage(std::shared_ptr<Pixels> pixels, double scale);
    std::shared_ptr<UIImage> copyWithSameSurface() const;

    std::shared_ptr<Pixels> m_pixels; // shared with the pictures made from this one by sharing its pixels
    double m_scale = 1.0;
    std::string m_name;
    UIEdgeInsets m_capInsets;
    UIImageResizingMode m_resizingMode = UIImageResizingMode::Tile;
    bool m_resizable = false;
    UIImageRenderingMode m_renderingMode = UIImageRenderingMode::Automatic;
};

// Encoded bytes of a picture; empty when it cannot be encoded. Quality 0...1.
std::string UIImageJPEGRepresentation(const std::shared_ptr<UIImage>& image, double compressionQuality);
std::string UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image);
