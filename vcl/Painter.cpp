// Drawing helpers built on the painter's primitives.
#include "Painter.h"

#include <algorithm>

void TPainter::Points(const TPoint* points, std::size_t count, TColor color)
{
    moved_.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        moved_[i] = {points[i].X + origin_.X, points[i].Y + origin_.Y};
    DoPoints(moved_.data(), count, Resolved(color));
}

void TPainter::Text(int x, int y, std::string_view text, const TFont& font)
{
    if (!IsSystemColor(font.Color)) {
        DoText(x + origin_.X, y + origin_.Y, text, font);
        return;
    }
    TFont resolved = font;
    resolved.Color = Resolved(font.Color);
    DoText(x + origin_.X, y + origin_.Y, text, resolved);
}

void TPainter::EdgeAt(const TRect& r, TColor topLeft, TColor bottomRight)
{
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    TColor tl = Resolved(topLeft), br = Resolved(bottomRight);
    DoFillRect({r.Left, r.Top, r.Right, r.Top + 1}, tl);
    DoFillRect({r.Left, r.Top, r.Left + 1, r.Bottom}, tl);
    DoFillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, br);
    DoFillRect({r.Right - 1, r.Top, r.Right, r.Bottom}, br);
}

void TPainter::DoDrawFace(TFacePart part, const TRect& r, TFaceState state)
{
    switch (part) {
    case TFacePart::PushButton:
        DoFillRect(r, Resolved(clBtnFace));
        if (state.Pressed) {
            EdgeAt(r, clBtnDarkShadow, clBtnDarkShadow);
            EdgeAt(r.Inflated(-1), clBtnShadow, clBtnShadow);
        } else {
            EdgeAt(r, clBtnHighlight, clBtnDarkShadow);
            EdgeAt(r.Inflated(-1), clBtnLight, clBtnShadow);
        }
        break;
    case TFacePart::StatusBar: DoFillRect(r, Resolved(clBtnFace)); break;
    case TFacePart::StatusPanel: EdgeAt(r, clBtnShadow, clBtnHighlight); break;
    case TFacePart::SizeGrip: {
        // Three pairs of diagonal ridges in the bottom-right corner.
        int right = r.Right - 2, bottom = r.Bottom - 2;
        TColor shadow = Resolved(clBtnShadow), light = Resolved(clBtnHighlight);
        for (int d = 3; d <= 11; d += 4) {
            DoLine({right - d, bottom}, {right, bottom - d}, shadow);
            DoLine({right - d + 1, bottom}, {right, bottom - d + 1}, shadow);
            DoLine({right - d + 2, bottom}, {right, bottom - d + 2}, light);
        }
        break;
    }
    }
}

void TPainter::DoDrawFocusRect(const TRect& f)
{
    // Dotted, one pixel in every two.
    moved_.clear();
    for (int i = f.Left; i < f.Right; i += 2) {
        moved_.push_back({i, f.Top});
        moved_.push_back({i, f.Bottom - 1});
    }
    for (int j = f.Top; j < f.Bottom; j += 2) {
        moved_.push_back({f.Left, j});
        moved_.push_back({f.Right - 1, j});
    }
    DoPoints(moved_.data(), moved_.size(), Resolved(clBtnText));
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
