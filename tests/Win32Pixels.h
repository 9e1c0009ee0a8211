// What the Windows tests read pixels into and draw expectations on: a 32-bit
// top-down DIB section in a memory DC, its words 0x00RRGGBB as the layer's.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

class TestDib {
public:
    TestDib(int width, int height) : width_(width)
    {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        dib_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        words_ = static_cast<std::uint32_t*>(bits);
        dc_ = CreateCompatibleDC(nullptr);
        old_ = SelectObject(dc_, dib_);
    }
    ~TestDib()
    {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(dib_);
    }
    TestDib(const TestDib&) = delete;
    TestDib& operator=(const TestDib&) = delete;

    HDC Dc() const { return dc_; }
    std::uint32_t* Words() const { return words_; }
    // What GDI drew, once its batch is done.
    std::uint32_t At(int x, int y) const
    {
        GdiFlush();
        return words_[y * width_ + x] & 0xFFFFFF;
    }

private:
    int width_;
    HBITMAP dib_ = nullptr;
    std::uint32_t* words_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// The width x height pixels of source at (x, y), row by row.
inline std::vector<std::uint32_t> CopyPixels(HDC source, int x, int y, int width, int height)
{
    TestDib copy(width, height);
    BitBlt(copy.Dc(), 0, 0, width, height, source, x, y, SRCCOPY);
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back(copy.At(column, row));
    return pixels;
}

// The screen's pixels in r.
inline std::vector<std::uint32_t> ScreenPixels(const RECT& r)
{
    HDC screen = GetDC(nullptr);
    std::vector<std::uint32_t> pixels = CopyPixels(screen, r.left, r.top, r.right - r.left, r.bottom - r.top);
    ReleaseDC(nullptr, screen);
    return pixels;
}
