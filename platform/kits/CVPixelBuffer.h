#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

inline constexpr uint32_t kCVPixelFormatType_32BGRA = 0x42475241; // 'BGRA'
inline constexpr uint64_t kCVPixelBufferLock_ReadOnly = 1;

// The pixels of one camera frame: 32-bit BGRA rows. Frames are shared and never written, so its
// base address is read-only, and only while locked.
class CVPixelBuffer {
public:
    CVPixelBuffer(int width, int height, std::vector<uint8_t> bgra);

    int width() const { return m_width; }
    int height() const { return m_height; }
    size_t bytesPerRow() const { return static_cast<size_t>(m_width) * 4; }
    uint32_t pixelFormatType() const { return kCVPixelFormatType_32BGRA; }
    const uint8_t* data() const { return m_bgra.data(); }

    void lock() { m_locks.fetch_add(1); }
    void unlock() { m_locks.fetch_sub(1); }
    bool isLocked() const { return m_locks.load() > 0; }

private:
    int m_width;
    int m_height;
    std::vector<uint8_t> m_bgra;
    std::atomic<int> m_locks{0};
};

using CVPixelBufferRef = std::shared_ptr<CVPixelBuffer>;
using CVImageBufferRef = CVPixelBufferRef;

int CVPixelBufferLockBaseAddress(const CVPixelBufferRef& buffer, uint64_t flags);
int CVPixelBufferUnlockBaseAddress(const CVPixelBufferRef& buffer, uint64_t flags);
// nullptr unless the buffer is locked.
const uint8_t* CVPixelBufferGetBaseAddress(const CVPixelBufferRef& buffer);
size_t CVPixelBufferGetWidth(const CVPixelBufferRef& buffer);
size_t CVPixelBufferGetHeight(const CVPixelBufferRef& buffer);
size_t CVPixelBufferGetBytesPerRow(const CVPixelBufferRef& buffer);
