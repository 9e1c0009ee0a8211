// The drawing interface every backend gives: rectangles, lines, points, text
// and bitmaps, in coordinates relative to a movable origin; the system's
// colours in the palette's values; and the faces of controls, which a
// platform with visual styles draws in its own.
#pragma once

#include "Types.h"

#include <cstddef>
#include <string_view>
#include <vector>

class TBitmap;

class TTextMetrics {
public:
    virtual ~TTextMetrics() = default;
    virtual int TextWidth(const TFont& font, std::string_view text) const = 0;
    // Height of one line of text: ascent plus descent.
    virtual int LineHeight(const TFont& font) const = 0;
};

// A part of a control whose look the platform may have a style for.
enum class TFacePart {
    PushButton, // the whole face of a push button, without its caption
    StatusBar, // a status bar's background
    StatusPanel, // a sunken panel in a status bar
    SizeGrip, // the grip in a status bar's corner
};

struct TFaceState {
    bool Pressed = false;
    bool Focused = false;
    bool Disabled = false;
};

class TPainter {
public:
    explicit TPainter(const TTextMetrics& metrics) : metrics_(metrics) {}
    virtual ~TPainter() = default;

    const TTextMetrics& Metrics() const { return metrics_; }
    TPoint Origin() const { return origin_; }
    void SetOrigin(TPoint origin) { origin_ = origin; }
    // Everything drawn from now on lands only inside r (unmoved by the origin).
    void SetClip(const TRect& r) { DoSetClip(r); }
    // What the system's colours are, from now on (the classic scheme until set).
    void SetPalette(const TPalette& palette) { palette_ = &palette; }
    const TPalette& Palette() const { return *palette_; }

    void FillRect(const TRect& r, TColor color) { DoFillRect(Moved(r), Resolved(color)); }
    // Raised or sunken one-pixel edges around r; two calls make a classic 3-D frame.
    void Edge(const TRect& r, TColor topLeft, TColor bottomRight) { EdgeAt(Moved(r), topLeft, bottomRight); }
    void Line(TPoint from, TPoint to, TColor color) { DoLine(Moved(from), Moved(to), Resolved(color)); }
    void Point(int x, int y, TColor color) { TPoint p{x, y}; Points(&p, 1, color); }
    // Many points of one colour, in one go.
    void Points(const TPoint* points, std::size_t count, TColor color);
    // (x, y) is the top-left corner of the line box; the font gives the colour.
    void Text(int x, int y, std::string_view text, const TFont& font);
    // Draws the bitmap scaled to fill dest.
    void Blit(const TBitmap& bitmap, const TRect& dest) { DoBlit(bitmap, Moved(dest)); }
    // The face of part, filling r, in the platform's style.
    void DrawFace(TFacePart part, const TRect& r, TFaceState state = {}) { DoDrawFace(part, Moved(r), state); }
    // The mark of the focused control, just inside r.
    void DrawFocusRect(const TRect& r) { DoDrawFocusRect(Moved(r)); }

protected:
    virtual void DoSetClip(const TRect& r) = 0;
    virtual void DoFillRect(const TRect& r, TColor color) = 0;
    virtual void DoLine(TPoint from, TPoint to, TColor color) = 0;
    // The points are moved by the origin already.
    virtual void DoPoints(const TPoint* points, std::size_t count, TColor color) = 0;
    virtual void DoText(int x, int y, std::string_view text, const TFont& font) = 0;
    virtual void DoBlit(const TBitmap& bitmap, const TRect& dest) = 0;
    // The classic look, which a backend with visual styles overrides. Their
    // rectangles are moved by the origin already.
    virtual void DoDrawFace(TFacePart part, const TRect& r, TFaceState state);
    virtual void DoDrawFocusRect(const TRect& r);
    TColor Resolved(TColor color) const { return (*palette_)(color); }

private:
    TRect Moved(const TRect& r) const { return {r.Left + origin_.X, r.Top + origin_.Y, r.Right + origin_.X, r.Bottom + origin_.Y}; }
    TPoint Moved(TPoint p) const { return {p.X + origin_.X, p.Y + origin_.Y}; }

    // Edge, in moved coordinates.
    void EdgeAt(const TRect& r, TColor topLeft, TColor bottomRight);

    const TTextMetrics& metrics_;
    const TPalette* palette_ = &ClassicPalette;
    TPoint origin_;
    std::vector<TPoint> moved_;
};

// font, or the largest smaller size of it (down to two thirds) in which text
// is no wider than room: where the face is wider than the one a layout was
// made with, a caption shrinks rather than runs into its neighbour.
TFont FitFont(const TTextMetrics& metrics, const TFont& font, std::string_view text, int room);

