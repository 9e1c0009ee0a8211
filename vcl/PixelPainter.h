// A painter into a buffer of 0x00RRGGBB words, row after row: the in-memory
// backend's bitmaps, and the 32-bit surfaces that Windows' DIB sections and
// Wayland's XRGB8888 buffers are, take them as they are. Text is the
// backend's own.
#pragma once

#include "Painter.h"

#include <cstdint>

struct TPixelBuffer {
    std::uint32_t* Bits = nullptr;
    int Width = 0;
    int Height = 0;
};

class TPixelPainter : public TPainter {
public:
    TPixelPainter(const TTextMetrics& metrics, TPixelBuffer buffer) : TPainter(metrics), buffer_(buffer) {}
    // The buffer was made anew (the window changed size).
    void SetBuffer(TPixelBuffer buffer) { buffer_ = buffer; }

protected:
    void DoSetClip(const TRect& r) override { clip_ = r.Intersect({0, 0, buffer_.Width, buffer_.Height}); }
    void DoFillRect(const TRect& r, TColor color) override;
    void DoLine(TPoint from, TPoint to, TColor color) override; // both ends drawn
    void DoPoints(const TPoint* points, std::size_t count, TColor color) override;
    // Scaled, as even blocks (BlockScale.h).
    void DoBlit(const TBitmap& bitmap, const TRect& dest) override;
    const TRect& Clip() const { return clip_; }
    const TPixelBuffer& Buffer() const { return buffer_; }

private:
    void Plot(int x, int y, TColor color)
    {
        if (clip_.Contains(x, y))
            buffer_.Bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(buffer_.Width) + static_cast<std::size_t>(x)] = color;
    }

    TPixelBuffer buffer_;
    TRect clip_;
};
