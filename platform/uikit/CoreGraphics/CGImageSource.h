#pragma once

#include <memory>
#include <string>
#include <vector>

class UIImage;

// A picture file that may hold several frames (an animated GIF): its frame count, each frame's
// delay and each frame as a UIImage (decoded with gdk-pixbuf's animation API). The count and delays
// are read from the file's blocks when it is opened; its frames are decoded on a worker at the main
// thread's priority from then on, so that opening it costs the thread that opens it no decoding. A
// frame asked for before that worker has begun is decoded by the asking thread itself.
class CGImageSource {
public:
    // nullptr when the bytes are not a picture of a known format, or one too large to decode.
    static std::shared_ptr<CGImageSource> createWithFile(const std::string& path);
    static std::shared_ptr<CGImageSource> createWithData(const std::string& bytes);

    size_t count() const { return m_delays.size(); }
    // Seconds frame `index` shows; 0 for a still picture.
    double delayAtIndex(size_t index) const;
    // How many times the animation plays (0: for ever).
    long loopCount() const { return m_loopCount; }
    // The whole picture as it looks while frame `index` shows; nullptr past the end, or when the
    // file's pixels do not decode after all.
    std::shared_ptr<UIImage> imageAtIndex(size_t index) const;
    // Whether the frames are decoded: asking for one costs no decoding.
    bool isDecoded() const;

    ~CGImageSource();
    CGImageSource(const CGImageSource&) = delete;
    CGImageSource& operator=(const CGImageSource&) = delete;

private:
    struct Animation;
    CGImageSource() = default;

    std::shared_ptr<Animation> m_animation; // shared with the worker decoding it
    std::vector<double> m_delays;
    long m_loopCount = 0;
};
