// Text through GDI, clipped as the rest; GDI's batch is flushed before the
// words are written directly again.
#include "Win32Drawing.h"

namespace {

class Win32Painter : public TPixelPainter {
public:
    Win32Painter(const Win32Platform& platform, HDC dc, TPixelBuffer pixels)
        : TPixelPainter(platform, pixels), platform_(platform), dc_(dc)
    {
        SetBkMode(dc_, TRANSPARENT);
        SetTextAlign(dc_, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    }

protected:
    void DoSetClip(const TRect& r) override
    {
        TPixelPainter::DoSetClip(r);
        const TRect& c = Clip();
        SelectClipRgn(dc_, nullptr);
        IntersectClipRect(dc_, c.Left, c.Top, c.Right, c.Bottom);
    }
    void DoText(int x, int y, std::string_view text, const TFont& font) override
    {
        std::wstring wide = Utf16(text);
        SelectObject(dc_, platform_.FontOf(font));
        // COLORREF is 0x00BBGGRR.
        SetTextColor(dc_, RGB((font.Color >> 16) & 0xFF, (font.Color >> 8) & 0xFF, font.Color & 0xFF));
        ExtTextOutW(dc_, x, y, 0, nullptr, wide.c_str(), static_cast<UINT>(wide.size()), nullptr);
        GdiFlush();
    }

private:
    const Win32Platform& platform_;
    HDC dc_;
};

} // namespace

std::unique_ptr<TPixelPainter> MakeWin32Painter(const Win32Platform& platform, HDC buffer, TPixelBuffer pixels)
{
    return std::make_unique<Win32Painter>(platform, buffer, pixels);
}
