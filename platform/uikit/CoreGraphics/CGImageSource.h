#pragma once

#include <memory>
#include <string>
#include <vector>

class UIImage;

// A decoded picture file that may hold several frames (an animated GIF): its frame count, each
// frame's delay and each frame as a UIImage (decoded with gdk-pixbuf's animation API).
class CGImageSource {
public:
    static std::shared_ptr<CGImageSource> createWithFile(const std::string& path);
    static std::shared_ptr<CGImageSource> createWithData(const std::string& bytes);

    size_t count() const { return m_delays.size(); }
    // Seconds frame `index` shows; 0 for a still picture.
    double delayAtIndex(size_t index) const;
    // How many times the animation plays (0: for ever).
    long loopCount() const { return m_loopCount; }
    // The whole picture as it looks while frame `index` shows; nullptr past the end.
    std::shared_ptr<UIImage> imageAtIndex(size_t index) const;

    ~CGImageSource();
    CGImageSource(const CGImageSource&) = delete;
    CGImageSource& operator=(const CGImageSource&) = delete;

private:
    CGImageSource() = default;
    bool load(const std::string& bytes);

    void* m_animation = nullptr; // GdkPixbufAnimation
    std::vector<double> m_delays;
    long m_loopCount = 0;
};
