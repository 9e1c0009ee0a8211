// A form's canvas in the page: an off-screen frame the layer paints into in
// the wasm heap, of which only what was painted is put on the canvas.
#pragma once

#include "PixelPainter.h"
#include "WebPlatform.h"

#include <cstdint>
#include <memory>
#include <vector>

class WebWindow : public TNativeWindow {
public:
    WebWindow(WebPlatform& platform, const TWindowDescription& description);
    ~WebWindow() override;

    void Show() override;
    void Hide() override;
    TPainter& BeginPaint() override;
    void Present(const TRect& r) override;
    void EndPaint() override {}

private:
    void CaptionChanged() override;
    void BoundsChanged() override;
    // The canvas where the description puts it, its backing store in device pixels.
    void Place();

    WebPlatform& platform_;
    int id_;
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> frame_; // 0x00RRGGBB, row after row
    std::unique_ptr<TPixelPainter> painter_;
};
