// The web backend's shared state: the page's windows and the text metrics,
// and the message loop's wait made to fit the browser (Asyncify suspends it
// on a promise that the page's next DOM event resolves).
//
// - [ ] windows as canvases in the page at their described places, the
//   page's title the main window's caption; pointer and key events; the
//   layer's own error box as a second canvas, its modal loop suspended on
//   the page's events as the main one is: built, not yet driven by a test
// - [ ] the browser's accessibility tree, devicePixelRatio followed live,
//   closing (a page is closed with its tab)
#pragma once

#include "BackendKit.h"

class WebWindow;

class WebPlatform : public TPlatform {
public:
    WebPlatform();
    ~WebPlatform() override;

    std::unique_ptr<TNativeWindow> CreateWindow(const TWindowDescription& description) override;
    bool Wait(int timeoutMs) override;
    int PixelsPerInch() const override { return ppi_; }
    TRect WorkArea() override;
    int TextWidth(const TFont& font, std::string_view text) const override;
    int LineHeight(const TFont& font) const override;

    // A window's id in the page, and the window of one; nullptr once it is gone.
    int Add(WebWindow* window);
    void Remove(int id);
    // Device pixels a CSS pixel: the page's devicePixelRatio.
    double Scale() const { return scale_; }

private:
    TWindowRegistry<int, WebWindow> windows_;
    int nextId_ = 1;
    double scale_ = 1;
    int ppi_ = 96;
};
