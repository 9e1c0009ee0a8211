// Rectangles, lines, points and bitmaps written word by word, inside the clip.
#include "PixelPainter.h"

#include "BlockScale.h"

#include <algorithm>
#include <cstdlib>

void TPixelPainter::DoFillRect(const TRect& r, TColor color)
{
    TRect inside = r.Intersect(clip_);
    for (int y = inside.Top; y < inside.Bottom; ++y) {
        std::uint32_t* row = buffer_.Bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(buffer_.Width);
        std::fill(row + inside.Left, row + inside.Right, color);
    }
}

void TPixelPainter::DoLine(TPoint a, TPoint b, TColor color)
{
    // Bresenham.
    int dx = std::abs(b.X - a.X), dy = -std::abs(b.Y - a.Y);
    int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1, err = dx + dy;
    for (;;) {
        Plot(a.X, a.Y, color);
        if (a.X == b.X && a.Y == b.Y)
            return;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            a.X += sx;
        }
        if (e2 <= dx) {
            err += dx;
            a.Y += sy;
        }
    }
}

void TPixelPainter::DoPoints(const TPoint* points, std::size_t count, TColor color)
{
    for (std::size_t i = 0; i < count; ++i)
        Plot(points[i].X, points[i].Y, color);
}

void TPixelPainter::DoBlit(const TBitmap& b, const TRect& dest)
{
    if (b.Width() == 0 || b.Height() == 0 || dest.IsEmpty())
        return;
    TRect inside = dest.Intersect(clip_);
    if (dest.Width() != b.Width() || dest.Height() != b.Height()) {
        DoFillRect(inside, b.Fill());
        ForEachBlock(b, dest.Width(), dest.Height(), [&](TColor c, int left, int top, int width, int height) {
            DoFillRect({dest.Left + left, dest.Top + top, dest.Left + left + width, dest.Top + top + height}, c);
        });
        return;
    }
    for (int y = inside.Top; y < inside.Bottom; ++y) {
        const std::uint32_t* from = b.Data() + static_cast<std::size_t>(y - dest.Top) * static_cast<std::size_t>(b.Width());
        std::uint32_t* to = buffer_.Bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(buffer_.Width);
        std::copy(from + (inside.Left - dest.Left), from + (inside.Right - dest.Left), to + inside.Left);
    }
}
