// A form's top-level window and the back buffer (a 32-bit DIB section) that
// all painting goes into, copied to the window once a paint and on WM_PAINT.
#pragma once

#include "Win32Platform.h"

#include <memory>

class TPixelPainter;

class Win32Window : public TNativeWindow {
public:
    Win32Window(Win32Platform& platform, const TWindowDescription& description);
    ~Win32Window() override;

    void Show() override;
    void Hide() override;
    TPainter& BeginPaint() override;
    void Present(const TRect& r) override;
    void EndPaint() override;

    HWND Handle() const { return window_; }
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);

private:
    void CaptionChanged() override;
    void BoundsChanged() override;
    LRESULT Handle(UINT message, WPARAM w, LPARAM l);
    void Push(TEvent event) { platform_.Queue().Push(std::move(event)); }
    void PostKey(bool pressed, WPARAM key, LPARAM flags);
    void PostConfigured();
    // The client area where it is now, on screen.
    TRect ClientOnScreen() const;
    // The window's bounds that give the form's client area on screen.
    RECT FrameFor(const TRect& client) const;
    void EnsureBuffer();
    void SetIcons();

    Win32Platform& platform_;
    HWND window_ = nullptr;
    DWORD style_ = 0;
    DWORD exStyle_ = 0;
    HDC buffer_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    std::uint32_t* bits_ = nullptr;
    int bufferWidth_ = 0, bufferHeight_ = 0;
    unsigned lookSeen_ = 0; // the look's generation this window was painted in
    bool rescaling_ = false; // moving to where a change of resolution put us
    // The focus mark hidden until the keyboard is used (UISF_HIDEFOCUS), as
    // for the system's own controls, unless the user asked for keyboard cues.
    bool hideFocus_ = true;
    // A key that moves the focus or opens menus (Tab, an arrow, Alt): the
    // focus mark shows from now on.
    void KeyboardUsed(WPARAM key);
    RECT presented_{}; // what this paint put in the buffer, copied at its end
    std::unique_ptr<TPixelPainter> painter_;
};
