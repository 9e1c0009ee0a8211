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

class WaylandWindow : public TNativeWindow {
public:
    WaylandWindow(WaylandPlatform& platform, TForm& form);
    ~WaylandWindow() override;

    void SetCaption(const std::string& caption) override;
    void SetBounds(const TRect& bounds) override;
    void Show() override;
    void Hide() override;
    TPainter& BeginPaint() override;
    void Present(const TRect& r) override;
    void EndPaint() override;

    TForm& Form() const { return form_; }
    xdg_toplevel* Toplevel() const { return toplevel_; }

    // From the compositor.
    void Configured(uint32_t serial);
    void States(wl_array* states);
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
    // Puts what was painted on screen, unless the compositor has not yet
    // shown the last frame: then at its frame callback.
    void Commit();

    WaylandPlatform& platform_;
    TForm& form_;
    wl_surface* surface_ = nullptr;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    zxdg_toplevel_decoration_v1* decoration_ = nullptr;
    libdecor_frame* clientFrame_ = nullptr; // drawn by libdecor where the compositor draws none
    wl_callback* frame_ = nullptr;
    bool configured_ = false;
    bool floating_ = true; // as the last configure had it: shown in a frame of its own
    bool frameTried_ = false; // libdecor was asked for a frame
    int width_ = 0, height_ = 0; // in buffer pixels
    std::vector<std::uint32_t> frameBits_; // what the window shows, whole
    std::vector<Buffer> buffers_;
    void* pool_ = nullptr;
    std::size_t poolSize_ = 0;
    std::vector<TRect> damage_; // painted, not yet committed
    std::unique_ptr<TPixelPainter> painter_;
};
