#pragma once

#include "UIGeometry.h"

#include <cstdint>
#include <memory>
#include <string>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _GdkPixbuf GdkPixbuf;
class UIColor;

enum class UIImageResizingMode { Tile, Stretch };
enum class UIImageRenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

// A decoded picture: premultiplied ARGB pixels in a Cairo image surface and a scale (pixels per
// point), so that "name@2x.png" is as large in points as "name.png". Immutable once made; shared.
class UIImage {
public:
    // A picture of the bundle by name ("icon", "icon.png", "photo.jpg"): tries "name@2x.png",
    // "name.png", then JPEG and GIF; cached by name as on the phone. nullptr when missing.
    static std::shared_ptr<UIImage> imageNamed(const std::string& name);
    static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::string& path);
    // PNG, JPEG or GIF (first frame) bytes; nullptr when they are not a picture.
    static std::shared_ptr<UIImage> imageWithData(const std::string& bytes, double scale = 1.0);
    // Takes a reference on `surface` (an ARGB32 or RGB24 image surface).
    static std::shared_ptr<UIImage> imageWithSurface(cairo_surface_t* surface, double scale = 1.0);
    // Copies the pixels of a gdk-pixbuf picture (RGB or RGBA).
    static std::shared_ptr<UIImage> imageWithPixbuf(GdkPixbuf* pixbuf, double scale = 1.0);
    // A picture of `size` points at `scale` filled with one colour.
    static std::shared_ptr<UIImage> imageWithColor(const UIColor& color, CGSize size = {1, 1}, double scale = 1.0);
    // Drops the imageNamed cache (tests that point the bundle elsewhere).
    static void clearNamedCache();

    ~UIImage();
    UIImage(const UIImage&) = delete;
    UIImage& operator=(const UIImage&) = delete;

    CGSize size() const; // points
    double scale() const { return m_scale; }
    int pixelWidth() const;
    int pixelHeight() const;
    cairo_surface_t* surface() const { return m_surface; }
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

private:
    UIImage(cairo_surface_t* surface, double scale);
    std::shared_ptr<UIImage> copyWithSameSurface() const;

    cairo_surface_t* m_surface = nullptr;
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
