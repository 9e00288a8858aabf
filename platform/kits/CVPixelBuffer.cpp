/*
 * Holds a frame's pixels and offers C-style access to them, where a null buffer yields -1, nullptr
 * or 0.
 */
#include "CVPixelBuffer.h"

#include "NSLog.h"

CVPixelBuffer::CVPixelBuffer(int width, int height, std::vector<uint8_t> bgra)
    : m_width(width), m_height(height), m_bgra(std::move(bgra))
{
    // Widened before multiplying so that the product is not computed in int; 1280 x 720 needs
    // 3,686,400 bytes.
    if (m_bgra.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        NSProgrammerError("CVPixelBuffer: the pixels do not fill width x height x 4 bytes");
}

int CVPixelBufferLockBaseAddress(const CVPixelBufferRef& buffer, uint64_t flags)
{
    (void)flags;
    if (!buffer)
        return -1;
    buffer->lock();
    return 0;
}

int CVPixelBufferUnlockBaseAddress(const CVPixelBufferRef& buffer, uint64_t flags)
{
    (void)flags;
    // Unlocking a buffer that is not locked fails instead of taking the count below zero.
    if (!buffer || !buffer->isLocked())
        return -1;
    buffer->unlock();
    return 0;
}

const uint8_t* CVPixelBufferGetBaseAddress(const CVPixelBufferRef& buffer)
{
    // Locks are counted, so after two locks the address stays available until the second unlock.
    return buffer && buffer->isLocked() ? buffer->data() : nullptr;
}

size_t CVPixelBufferGetWidth(const CVPixelBufferRef& buffer)
{
    return buffer ? static_cast<size_t>(buffer->width()) : 0;
}

size_t CVPixelBufferGetHeight(const CVPixelBufferRef& buffer)
{
    return buffer ? static_cast<size_t>(buffer->height()) : 0;
}

size_t CVPixelBufferGetBytesPerRow(const CVPixelBufferRef& buffer)
{
    return buffer ? buffer->bytesPerRow() : 0;
}
