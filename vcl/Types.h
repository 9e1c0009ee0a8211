// Value types shared by every part of the component layer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// 0x00RRGGBB.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0xFF0000;
// The classic light-grey face and its three-dimensional edges.
inline constexpr TColor clBtnFace = 0xC0C0C0;
inline constexpr TColor clBtnHighlight = 0xFFFFFF;
inline constexpr TColor clBtnLight = 0xDFDFDF;
inline constexpr TColor clBtnShadow = 0x808080;
inline constexpr TColor clBtnDarkShadow = 0x000000;
inline constexpr TColor clBtnText = 0x000000;

struct TPoint {
    int X = 0;
    int Y = 0;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0; // exclusive
    int Bottom = 0; // exclusive
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    TRect Inflated(int d) const { return {Left - d, Top - d, Right + d, Bottom + d}; }
    TRect Offset(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    // The part of this rectangle inside other; empty (not negative) when they miss.
    TRect Intersect(const TRect& other) const
    {
        TRect r{Left > other.Left ? Left : other.Left, Top > other.Top ? Top : other.Top,
                Right < other.Right ? Right : other.Right, Bottom < other.Bottom ? Bottom : other.Bottom};
        return r.Right > r.Left && r.Bottom > r.Top ? r : TRect{};
    }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool operator==(const TRect&) const = default;
};

struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11; // negative: character height in pixels; positive: cell height
    TColor Color = clBtnText;
    int PixelSize() const { return Height < 0 ? -Height : Height; }
    bool operator==(const TFont&) const = default;
};

enum class TAlignment { LeftJustify, RightJustify, Center };

// The root of every class whose objects a handler may receive as its sender.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;
