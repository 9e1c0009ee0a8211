// A form's top-level X window and the off-screen pixmap it is painted into.
#pragma once

#include "X11Platform.h"

#include <memory>

class X11Window : public TNativeWindow {
public:
    X11Window(X11Platform& platform, TForm& form);
    ~X11Window() override;

    void SetCaption(const std::string& caption) override;
    void Show() override;
    void Hide() override;
    TPainter& BeginPaint() override;
    void EndPaint() override;

    // Puts part of the pixmap back on screen, as an Expose asks.
    void Copy(int x, int y, int width, int height);
    TForm& Form() const { return form_; }
    Window Id() const { return window_; }

private:
    void SetFrameHints(const TForm& form, int x, int y);
    void EnsurePixmap();

    X11Platform& platform_;
    TForm& form_;
    Window window_ = 0;
    Pixmap pixmap_ = 0;
    int pixmapWidth_ = 0, pixmapHeight_ = 0;
    GC gc_ = nullptr;
    std::unique_ptr<TPainter> painter_;
};
