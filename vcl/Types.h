// Value types shared by every part of the component layer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// 0x00RRGGBB, or one of the system's colours (clSystemColor | its role),
// which a palette turns into 0x00RRGGBB when it is drawn.
// The resolutions a screen may have; any other is a fault of whoever said it.
inline constexpr int MinPixelsPerInch = 24;
inline constexpr int MaxPixelsPerInch = 960;

using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0xFF0000;

// The colours the user chooses (a scheme, a theme, high contrast), by role.
enum class TSystemColor : std::uint8_t {
    BtnFace, BtnText, BtnHighlight, BtnLight, BtnShadow, BtnDarkShadow, Window, WindowText, Highlight, HighlightText,
    GrayText,
};
inline constexpr std::size_t SystemColorCount = static_cast<std::size_t>(TSystemColor::GrayText) + 1; // one a role
inline constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor SystemColor(TSystemColor role) { return clSystemColor | static_cast<TColor>(role); }
constexpr bool IsSystemColor(TColor color) { return (color & clSystemColor) == clSystemColor; }
inline constexpr TColor clBtnFace = SystemColor(TSystemColor::BtnFace);
inline constexpr TColor clBtnText = SystemColor(TSystemColor::BtnText);
inline constexpr TColor clBtnHighlight = SystemColor(TSystemColor::BtnHighlight);
inline constexpr TColor clBtnLight = SystemColor(TSystemColor::BtnLight);
inline constexpr TColor clBtnShadow = SystemColor(TSystemColor::BtnShadow);
inline constexpr TColor clBtnDarkShadow = SystemColor(TSystemColor::BtnDarkShadow);
inline constexpr TColor clWindow = SystemColor(TSystemColor::Window);
inline constexpr TColor clWindowText = SystemColor(TSystemColor::WindowText);
inline constexpr TColor clHighlight = SystemColor(TSystemColor::Highlight);
inline constexpr TColor clHighlightText = SystemColor(TSystemColor::HighlightText);
inline constexpr TColor clGrayText = SystemColor(TSystemColor::GrayText);

// What each system colour is now. ClassicPalette(color) gives the classic
// light-grey scheme's, which every backend without a scheme of its own keeps.
struct TPalette {
    std::array<TColor, SystemColorCount> Colors;
    constexpr TColor operator()(TColor color) const
    {
        return IsSystemColor(color) && (color & 0xFF) < SystemColorCount ? Colors[color & 0xFF] : color & 0xFFFFFF;
    }
    bool operator==(const TPalette&) const = default;
};
inline constexpr TPalette ClassicPalette{{0xC0C0C0, 0x000000, 0xFFFFFF, 0xDFDFDF, 0x808080, 0x000000, 0xFFFFFF,
                                          0x000000, 0x000080, 0xFFFFFF, 0x808080}};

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
