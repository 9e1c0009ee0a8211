// A form's xdg-shell toplevel: its surface, an off-screen frame the layer
// paints into, and two shared-memory buffers the compositor shows in turn.
#pragma once

#include "PixelPainter.h"
#include "WaylandPlatform.h"

#include <memory>
#include <vector>

struct libdecor_configuration;
struct libdecor_frame;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;
struct wp_viewport;
struct wp_fractional_scale_v1;

class WaylandWindow : public TNativeWindow {
public:
    WaylandWindow(WaylandPlatform& platform, const TWindowDescription& description);
    ~WaylandWindow() override;

    WaylandPlatform& Platform() const { return platform_; }
    void Show() override;
    void Hide() override;
    TPainter& BeginPaint() override;
    void Present(const TRect& r) override;
    void EndPaint() override;

    xdg_toplevel* Toplevel() const { return toplevel_; }

    // From the compositor.
    void SurfaceConfigured(uint32_t serial);
    // The size offered (0: the client's choice) and the states.
    void ToplevelConfigured(int32_t width, int32_t height, wl_array* states);
    // libdecor's frame asks for its size and state to be taken.
    void FrameConfigured(libdecor_configuration* configuration);
    void FrameCommitted();
    void CloseAsked();
    void FrameDone();
    void Released(wl_buffer* buffer);

private:
    struct Buffer {
        wl_buffer* buffer = nullptr;
        std::uint32_t* bits = nullptr;
        bool busy = false; // the compositor holds it
        std::vector<TRect> stale; // painted since this buffer last had the frame
    };
    void MakeRole();
    // The window through libdecor; false where it has none to give.
    bool MakeDecoratedRole();
    // The first configure has come: the first frame can go.
    void FirstConfigure();
    void DropRole();
    void MakeBuffers();
    void DropBuffers();
    void CaptionChanged() override;
    void BoundsChanged() override;
    // The buffers and frame at the described size, in buffer pixels.
    void Resize();
    // The least and greatest size: the same for a fixed window, none for a sizeable one.
    void SetSizeLimits();
    // A sizeable window takes the size offered, in surface coordinates, and tells the core.
    void TakeOfferedSize(int width, int height);
    // Puts what was painted on screen, unless the compositor has not yet
    // shown the last frame: then at its frame callback.
    void Commit();

    WaylandPlatform& platform_;
    wl_surface* surface_ = nullptr;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    zxdg_toplevel_decoration_v1* decoration_ = nullptr;
    wp_viewport* viewport_ = nullptr; // where drawn at a fractional scale
    int bufferScale120_ = 120; // the scale the buffers were made at
    wp_fractional_scale_v1* fractionalScale_ = nullptr;
    libdecor_frame* clientFrame_ = nullptr; // drawn by libdecor where the compositor draws none
    wl_callback* frame_ = nullptr;
    bool configured_ = false;
    bool floating_ = true; // as the last configure had it: shown in a frame of its own
    int offeredWidth_ = 0, offeredHeight_ = 0; // by the last configure, in surface coordinates
    bool frameTried_ = false; // libdecor was asked for a frame
    int width_ = 0, height_ = 0; // in buffer pixels
    std::vector<std::uint32_t> frameBits_; // what the window shows, whole
    std::vector<Buffer> buffers_;
    void* pool_ = nullptr;
    std::size_t poolSize_ = 0;
    std::vector<TRect> damage_; // painted, not yet committed
    std::unique_ptr<TPixelPainter> painter_;
};
