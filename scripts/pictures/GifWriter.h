#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A small GIF89a writer for the bundle's animated pictures: every frame is quantised to one
// shared palette (index 0 transparent), LZW-compressed, and the picture loops for ever.
class GifWriter {
public:
    GifWriter(int width, int height) : m_width(width), m_height(height) {}
    // Straight (not premultiplied) RGBA, width x height, row by row; delay in hundredths of a second.
    void addFrame(const std::vector<uint8_t>& rgba, int delayCentiseconds);
    bool write(const std::string& path) const;

private:
    struct Frame {
        std::vector<uint8_t> rgba;
        int delay;
    };
    int m_width;
    int m_height;
    std::vector<Frame> m_frames;
};
