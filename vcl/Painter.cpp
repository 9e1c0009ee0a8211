// Drawing helpers built on the painter's primitives.
#include "Painter.h"

#include <algorithm>

void TPainter::Points(const TPoint* points, std::size_t count, TColor color)
{
    moved_.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        moved_[i] = {points[i].X + origin_.X, points[i].Y + origin_.Y};
    DoPoints(moved_.data(), count, color);
}

TFont FitFont(const TTextMetrics& metrics, const TFont& font, std::string_view text, int room)
{
    TFont fitted = font;
    int smallest = std::max(1, font.PixelSize() * 2 / 3);
    for (int size = font.PixelSize(); size >= smallest; --size) {
        fitted.Height = font.Height < 0 ? -size : size;
        if (metrics.TextWidth(fitted, text) <= room)
            break;
    }
    return fitted;
}

void TPainter::FrameRect(const TRect& r, TColor color)
{
    DrawEdge(*this, r, color, color);
}

void DrawEdge(TPainter& painter, const TRect& r, TColor topLeft, TColor bottomRight)
{
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    painter.FillRect({r.Left, r.Top, r.Right, r.Top + 1}, topLeft);
    painter.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom}, topLeft);
    painter.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, bottomRight);
    painter.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom}, bottomRight);
}
