// A form's top-level X window and the off-screen pixmap it is painted into.
#pragma once

#include "X11Drawing.h"
#include "X11Platform.h"

#include <memory>
#include <vector>

class X11Window : public TNativeWindow {
public:
    X11Window(X11Platform& platform, const TWindowDescription& description);
    ~X11Window() override;

    void Show() override;
    void Hide() override;
    TPainter& BeginPaint() override;
    void Present(const TRect& r) override;
    void EndPaint() override;

    // Puts part of the pixmap back on screen, as an Expose asks.
    void Copy(int x, int y, int width, int height);
    // What was drawn straight onto the window and not yet into the pixmap.
    const X11DeferredPoints& Deferred() const { return deferred_; }
    void CatchUp();
    // The window manager or the server moved or resized it.
    using TNativeWindow::Configured;
    Window Id() const { return window_; }
    // Inside a window manager's frame rather than on the root.
    bool Reparented() const { return reparented_; }
    void SetReparented(bool v) { reparented_ = v; }
    // Another client destroyed the window: nothing is sent to it any more.
    void Destroyed() { destroyed_ = true; }
    // What the window manager frames a window by (its kind, size, class and
    // owner), on window: a form's, or a bare one asked about its frame.
    static void DescribeFrame(X11Platform& platform, Window window, const TWindowDescription& description);

private:
    void CaptionChanged() override;
    void BoundsChanged() override;
    void SetCaption(const std::string& caption);
    // The rest of what a shown window carries: its process, icon title, launch.
    void SetIdentity();
    void SetSizeHints();
    static void SetSizeHints(Display* dpy, Window window, const TWindowDescription& description);
    void SetIcon();
    void EnsurePixmap();

    X11Platform& platform_;
    Window window_ = 0;
    Pixmap pixmap_ = 0;
    int pixmapWidth_ = 0, pixmapHeight_ = 0;
    GC gc_ = nullptr;
    std::vector<TRect> onScreen_; // painted straight onto the window too: no copy needed
    X11DeferredPoints deferred_; // and bound for the pixmap a moment later
    GC copyGc_ = nullptr; // unclipped: the back buffer's copies to the window, its first fill, the deferred points
    bool reparented_ = false;
    bool destroyed_ = false;
    std::unique_ptr<TPainter> painter_;
};
