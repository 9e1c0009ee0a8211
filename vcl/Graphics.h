// Bitmaps, pictures and the canvas that writes a bitmap's pixels.
#pragma once

#include "Types.h"

#include <memory>
#include <vector>

// Pixels are 0x00RRGGBB words, rows top to bottom: the layout of a 24- or
// 32-bit TrueColor X image, so a backend can show them without converting.
class TBitmap {
public:
    TBitmap(int width, int height, TColor fill);
    int Width() const { return width_; }
    int Height() const { return height_; }
    TColor Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
    void SetPixel(int x, int y, TColor color) { pixels_[Index(x, y)] = color; }
    const std::uint32_t* Data() const { return pixels_.data(); }

private:
    std::size_t Index(int x, int y) const;

    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
};

// Holds at most one bitmap; tells its owner when that changes.
class TPicture : public TObject {
public:
    TPicture() = default;
    TBitmap* Bitmap() const { return bitmap_.get(); }
    void SetBitmap(std::unique_ptr<TBitmap> bitmap);
    // Takes a copy of source's bitmap, or none when source holds none.
    void Assign(const TPicture* source);
    std::function<void()> OnChange;

private:
    std::unique_ptr<TBitmap> bitmap_;
};

// Writes pixels of a bitmap; each write reports a change but draws nothing.
class TCanvas : public TObject {
public:
    TCanvas(TBitmap& bitmap, std::function<void()> changed) : bitmap_(bitmap), changed_(std::move(changed)) {}
    // Writes outside the bitmap are clipped away.
    void SetPixel(int x, int y, TColor color);
    TColor Pixel(int x, int y) const { return bitmap_.Pixel(x, y); }

private:
    TBitmap& bitmap_;
    std::function<void()> changed_;
};
