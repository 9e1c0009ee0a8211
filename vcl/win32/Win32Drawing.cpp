// Text, faces in the visual style and the focus mark through GDI, clipped as
// the rest; GDI's batch is flushed before the words are written directly again.
#include "Win32Drawing.h"

#include <vssym32.h>

namespace {

class Win32Painter : public TPixelPainter {
public:
    Win32Painter(const Win32Platform& platform, HDC dc, TPixelBuffer pixels, const bool& hideFocus)
        : TPixelPainter(platform, pixels), platform_(platform), dc_(dc), hideFocus_(hideFocus)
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
    void DoDrawFace(TFacePart part, const TRect& r, TFaceState state) override
    {
        HTHEME theme = platform_.Look().ThemeFor(part);
        const Win32UxTheme& ux = platform_.Look().UxTheme();
        if (!theme) {
            TPixelPainter::DoDrawFace(part, r, state);
            return;
        }
        RECT rect{r.Left, r.Top, r.Right, r.Bottom};
        switch (part) {
        case TFacePart::PushButton: {
            // Its rounded corners show the face beneath.
            DoFillRect(r, Resolved(clBtnFace));
            int look = state.Disabled  ? PBS_DISABLED
                       : state.Pressed ? PBS_PRESSED
                       : state.Focused ? PBS_DEFAULTED
                                       : PBS_NORMAL;
            ux.DrawThemeBackground(theme, dc_, BP_PUSHBUTTON, look, &rect, nullptr);
            break;
        }
        case TFacePart::StatusBar: ux.DrawThemeBackground(theme, dc_, 0, 0, &rect, nullptr); break;
        case TFacePart::StatusPanel: ux.DrawThemeBackground(theme, dc_, SP_PANE, 0, &rect, nullptr); break;
        case TFacePart::SizeGrip: {
            SIZE size{};
            if (FAILED(ux.GetThemePartSize(theme, dc_, SP_GRIPPER, 0, &rect, TS_DRAW, &size)))
                size = {r.Height(), r.Height()};
            RECT grip{rect.right - size.cx, rect.bottom - size.cy, rect.right, rect.bottom};
            ux.DrawThemeBackground(theme, dc_, SP_GRIPPER, 0, &grip, nullptr);
            break;
        }
        }
        GdiFlush();
    }
    void DoDrawFocusRect(const TRect& r) override
    {
        if (hideFocus_)
            return; // until the keyboard is used, as the system's controls do
        RECT rect{r.Left, r.Top, r.Right, r.Bottom};
        ::DrawFocusRect(dc_, &rect);
        GdiFlush();
    }

private:
    const Win32Platform& platform_;
    HDC dc_;
    const bool& hideFocus_;
};

} // namespace

std::unique_ptr<TPixelPainter> MakeWin32Painter(const Win32Platform& platform, HDC buffer, TPixelBuffer pixels,
                                                const bool& hideFocus)
{
    return std::make_unique<Win32Painter>(platform, buffer, pixels, hideFocus);
}
