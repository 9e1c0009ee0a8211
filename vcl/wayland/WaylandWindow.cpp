// Painting into a frame in memory and handing the damaged parts to the
// compositor in shared-memory buffers, one frame at a time.
#include "WaylandWindow.h"

#include "Exception.h"
#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <libdecor.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

WaylandWindow& Self(void* data)
{
    return *static_cast<WaylandWindow*>(data);
}

// Which outputs the window is shown on, whose scale it is drawn at.
const wl_surface_listener outputsListener = {
    [](void* data, wl_surface* surface, wl_output* output) { Self(data).Platform().SurfaceEntered(surface, output); },
    [](void* data, wl_surface* surface, wl_output* output) { Self(data).Platform().SurfaceLeft(surface, output); },
};

// The scale the compositor would have the window drawn at (in 120ths).
const wp_fractional_scale_v1_listener fractionalListener = {
    [](void* data, wp_fractional_scale_v1*, uint32_t scale) {
        Self(data).Platform().PreferredScale(static_cast<int>(scale));
    },
};

const xdg_surface_listener surfaceListener = {
    [](void* data, xdg_surface*, uint32_t serial) { Self(data).SurfaceConfigured(serial); },
};

const xdg_toplevel_listener toplevelListener = {
    [](void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array* states) {
        Self(data).ToplevelConfigured(width, height, states);
    },
    [](void* data, xdg_toplevel*) { Self(data).CloseAsked(); },
    [](void*, xdg_toplevel*, int32_t, int32_t) {},
    [](void*, xdg_toplevel*, wl_array*) {},
};

libdecor_frame_interface frameInterface = {
    [](libdecor_frame*, libdecor_configuration* configuration, void* data) { Self(data).FrameConfigured(configuration); },
    [](libdecor_frame*, void* data) { Self(data).CloseAsked(); },
    [](libdecor_frame*, void* data) { Self(data).FrameCommitted(); },
    [](libdecor_frame*, const char*, void*) {},
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
};

const wl_buffer_listener bufferListener = {
    [](void* data, wl_buffer* buffer) { Self(data).Released(buffer); },
};

const wl_callback_listener frameListener = {
    [](void* data, wl_callback*, uint32_t) { Self(data).FrameDone(); },
};

// The text of the form's painter goes through FreeType into the same words.
class WaylandPainter : public TPixelPainter {
public:
    WaylandPainter(WaylandPlatform& platform, TPixelBuffer buffer)
        : TPixelPainter(platform, buffer), platform_(platform), buffer_(buffer)
    {
    }

protected:
    void DoText(int x, int y, std::string_view text, const TFont& font) override
    {
        platform_.Fonts().Draw(buffer_, Clip(), x, y, font, text, font.Color);
    }

private:
    WaylandPlatform& platform_;
    TPixelBuffer buffer_;
};

} // namespace

WaylandWindow::WaylandWindow(WaylandPlatform& platform, const TWindowDescription& description)
    : TNativeWindow(description), platform_(platform)
{
    surface_ = wl_compositor_create_surface(platform_.Compositor());
    wl_surface_add_listener(surface_, &outputsListener, this);
    if (platform_.Fractional()) {
        // Drawn at the preferred scale, in buffers of scale 1 that the
        // viewport shows at the window's size in surface coordinates.
        fractionalScale_ = wp_fractional_scale_manager_v1_get_fractional_scale(platform_.FractionalScales(), surface_);
        wp_fractional_scale_v1_add_listener(fractionalScale_, &fractionalListener, this);
        viewport_ = wp_viewporter_get_viewport(platform_.Viewporter(), surface_);
    }
    platform_.Windows().Add(surface_, this);
    Resize();
}

WaylandWindow::~WaylandWindow()
{
    DropRole();
    DropBuffers();
    if (viewport_)
        wp_viewport_destroy(viewport_);
    if (fractionalScale_)
        wp_fractional_scale_v1_destroy(fractionalScale_);
    platform_.Windows().Remove(surface_);
    platform_.SurfaceGone(surface_);
    wl_surface_destroy(surface_);
    platform_.Flush();
}

void WaylandWindow::MakeRole()
{
    configured_ = false;
    // The compositor draws the frame where it offers to, and libdecor where
    // it does not, unless the first configure shows that the window does not
    // float (full screen, as in a kiosk): then no frame is drawn, and nothing
    // of libdecor is loaded.
    xdgSurface_ = xdg_wm_base_get_xdg_surface(platform_.WmBase(), surface_);
    xdg_surface_add_listener(xdgSurface_, &surfaceListener, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_add_listener(toplevel_, &toplevelListener, this);
    xdg_toplevel_set_app_id(toplevel_, Description().Program->AppId.c_str());
    xdg_toplevel_set_title(toplevel_, Description().Caption.c_str());
    SetSizeLimits();
    if (Description().Role != TWindowRole::Main)
        if (WaylandWindow* owner = platform_.Windows().Of(Description().Owner); owner && owner->toplevel_)
            xdg_toplevel_set_parent(toplevel_, owner->toplevel_);
    if (platform_.Decorations()) {
        decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(platform_.Decorations(), toplevel_);
        zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    wl_surface_commit(surface_); // no buffer yet: asks for the first configure
}

bool WaylandWindow::MakeDecoratedRole()
{
    libdecor* decorations = platform_.ClientDecorations();
    if (!decorations)
        return false;
    clientFrame_ = libdecor_decorate(decorations, surface_, &frameInterface, this);
    if (!clientFrame_)
        return false;
    libdecor_frame_set_app_id(clientFrame_, Description().Program->AppId.c_str());
    libdecor_frame_set_title(clientFrame_, Description().Caption.c_str());
    SetSizeLimits();
    // The frame offers what the window does, and no more.
    unsigned absent = ~Description().Actions;
    unsigned taken = ((absent & waMove) ? LIBDECOR_ACTION_MOVE : 0) | ((absent & waResize) ? LIBDECOR_ACTION_RESIZE : 0)
        | ((absent & waMinimize) ? LIBDECOR_ACTION_MINIMIZE : 0) | ((absent & waMaximize) ? LIBDECOR_ACTION_FULLSCREEN : 0)
        | ((absent & waClose) ? LIBDECOR_ACTION_CLOSE : 0);
    if (taken)
        libdecor_frame_unset_capabilities(clientFrame_, static_cast<libdecor_capabilities>(taken));
    if (Description().Role != TWindowRole::Main)
        if (WaylandWindow* owner = platform_.Windows().Of(Description().Owner); owner && owner->clientFrame_)
            libdecor_frame_set_parent(clientFrame_, owner->clientFrame_);
    libdecor_frame_map(clientFrame_);
    toplevel_ = libdecor_frame_get_xdg_toplevel(clientFrame_);
    return true;
}

void WaylandWindow::FrameConfigured(libdecor_configuration* configuration)
{
    int offeredWidth = 0, offeredHeight = 0;
    if (!Description().Fixed
        && libdecor_configuration_get_content_size(configuration, clientFrame_, &offeredWidth, &offeredHeight))
        TakeOfferedSize(offeredWidth, offeredHeight);
    // A fixed window is always the layout's size, whatever is offered.
    libdecor_state* state = libdecor_state_new(platform_.ToSurface(width_), platform_.ToSurface(height_));
    libdecor_frame_commit(clientFrame_, state, configuration);
    libdecor_state_free(state);
    if (!configured_)
        FirstConfigure();
    else {
        wl_surface_commit(surface_);
        platform_.Flush();
    }
}

void WaylandWindow::FrameCommitted()
{
    wl_surface_commit(surface_);
}

void WaylandWindow::DropRole()
{
    if (clientFrame_) {
        libdecor_frame_unref(clientFrame_);
        clientFrame_ = nullptr;
        toplevel_ = nullptr; // libdecor's own
    }
    if (frame_)
        wl_callback_destroy(frame_);
    frame_ = nullptr;
    if (decoration_)
        zxdg_toplevel_decoration_v1_destroy(decoration_);
    if (toplevel_)
        xdg_toplevel_destroy(toplevel_);
    if (xdgSurface_)
        xdg_surface_destroy(xdgSurface_);
    decoration_ = nullptr;
    toplevel_ = nullptr;
    xdgSurface_ = nullptr;
    configured_ = false;
}

void WaylandWindow::MakeBuffers()
{
    DropBuffers();
    std::size_t stride = static_cast<std::size_t>(width_) * 4;
    std::size_t size = stride * static_cast<std::size_t>(height_);
    if (size == 0)
        return;
    int fd = memfd_create("window-buffers", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size * 2)) != 0)
        throw Exception("no shared memory for the window's buffers");
    poolSize_ = size * 2;
    pool_ = mmap(nullptr, poolSize_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    wl_shm_pool* pool = wl_shm_create_pool(platform_.Shm(), fd, static_cast<int32_t>(poolSize_));
    close(fd);
    buffers_.resize(2);
    for (std::size_t i = 0; i < buffers_.size(); ++i) {
        Buffer& b = buffers_[i];
        b.buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(size * i), width_, height_,
                                             static_cast<int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(b.buffer, &bufferListener, this);
        b.bits = reinterpret_cast<std::uint32_t*>(static_cast<char*>(pool_) + size * i);
        b.stale = {{0, 0, width_, height_}};
    }
    wl_shm_pool_destroy(pool);
}

void WaylandWindow::DropBuffers()
{
    for (Buffer& b : buffers_)
        wl_buffer_destroy(b.buffer);
    buffers_.clear();
    if (pool_)
        munmap(pool_, poolSize_);
    pool_ = nullptr;
}

void WaylandWindow::CaptionChanged()
{
    if (clientFrame_)
        libdecor_frame_set_title(clientFrame_, Description().Caption.c_str());
    else if (toplevel_)
        xdg_toplevel_set_title(toplevel_, Description().Caption.c_str());
}

void WaylandWindow::BoundsChanged()
{
    // A Wayland client cannot place itself: only the size counts.
    if (Description().Bounds.Width() != width_ || Description().Bounds.Height() != height_ ||
        bufferScale120_ != platform_.Scale120()) {
        Resize();
        SetSizeLimits();
    }
}

void WaylandWindow::Resize()
{
    width_ = Description().Bounds.Width();
    height_ = Description().Bounds.Height();
    bufferScale120_ = platform_.Scale120();
    // At the scale the buffers are made for now (it changes with the output's).
    if (viewport_) {
        wl_surface_set_buffer_scale(surface_, 1);
        wp_viewport_set_destination(viewport_, platform_.ToSurface(width_), platform_.ToSurface(height_));
    } else {
        wl_surface_set_buffer_scale(surface_, platform_.Scale120() / 120);
    }
    // The face until the layer paints it: a new size is shown at once, painted at the next turn.
    frameBits_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Description().Color);
    painter_.reset();
    MakeBuffers();
}

void WaylandWindow::SetSizeLimits()
{
    // In surface coordinates; 0 is no limit.
    int w = Description().Fixed ? platform_.ToSurface(width_) : 0, h = Description().Fixed ? platform_.ToSurface(height_) : 0;
    if (clientFrame_) {
        libdecor_frame_set_min_content_size(clientFrame_, w, h);
        libdecor_frame_set_max_content_size(clientFrame_, w, h);
    } else if (toplevel_) {
        xdg_toplevel_set_min_size(toplevel_, w, h);
        xdg_toplevel_set_max_size(toplevel_, w, h);
    }
}

void WaylandWindow::TakeOfferedSize(int width, int height)
{
    if (Description().Fixed || width <= 0 || height <= 0 ||
        (platform_.ToBuffer(width) == width_ && platform_.ToBuffer(height) == height_))
        return;
    const TRect& b = Description().Bounds;
    Configured({b.Left, b.Top, b.Left + platform_.ToBuffer(width), b.Top + platform_.ToBuffer(height)});
    Resize();
    platform_.Queue().Push(ConfiguredEvent(this, Description().Bounds));
}

void WaylandWindow::Show()
{
    if (!toplevel_)
        MakeRole();
    platform_.Flush();
}

void WaylandWindow::Hide()
{
    DropRole();
    wl_surface_attach(surface_, nullptr, 0, 0);
    wl_surface_commit(surface_);
    for (Buffer& b : buffers_)
        b.stale = {{0, 0, width_, height_}};
    platform_.Flush();
}

TPainter& WaylandWindow::BeginPaint()
{
    if (!painter_)
        painter_ = std::make_unique<WaylandPainter>(platform_, TPixelBuffer{frameBits_.data(), width_, height_});
    return *painter_;
}

void WaylandWindow::Present(const TRect& r)
{
    damage_.push_back(r);
}

void WaylandWindow::EndPaint()
{
    Commit();
}

void WaylandWindow::ToplevelConfigured(int32_t width, int32_t height, wl_array* states)
{
    offeredWidth_ = width;
    offeredHeight_ = height;
    floating_ = true;
    for (auto* s = static_cast<const uint32_t*>(states->data);
         s < static_cast<const uint32_t*>(states->data) + states->size / sizeof(uint32_t); ++s)
        if (*s == XDG_TOPLEVEL_STATE_FULLSCREEN || *s == XDG_TOPLEVEL_STATE_MAXIMIZED)
            floating_ = false;
}

void WaylandWindow::SurfaceConfigured(uint32_t serial)
{
    if (!configured_ && floating_ && !platform_.Decorations() && !frameTried_) {
        // Nothing was shown yet: the window starts again inside a frame.
        frameTried_ = true;
        DropRole();
        if (!MakeDecoratedRole())
            MakeRole(); // no libdecor: a window without a frame
        return;
    }
    xdg_surface_ack_configure(xdgSurface_, serial);
    TakeOfferedSize(offeredWidth_, offeredHeight_);
    if (configured_) {
        // The state acked takes effect with a commit; the picture stays.
        wl_surface_commit(surface_);
        platform_.Flush();
        return;
    }
    FirstConfigure();
}

void WaylandWindow::FirstConfigure()
{
    configured_ = true;
    // The first frame shows the whole window; where the compositor has
    // asked for another scale meanwhile, at that scale, once the layout has
    // followed it (a picture at the old one would show, then change).
    damage_.push_back({0, 0, width_, height_});
    if (bufferScale120_ == platform_.Scale120())
        Commit();
}

void WaylandWindow::CloseAsked()
{
    platform_.Queue().Push(WindowEvent(TEvent::Kind::Close, this));
}

void WaylandWindow::FrameDone()
{
    wl_callback_destroy(frame_);
    frame_ = nullptr;
    Commit();
}

void WaylandWindow::Released(wl_buffer* buffer)
{
    for (Buffer& b : buffers_)
        if (b.buffer == buffer)
            b.busy = false;
    Commit(); // a paint may be waiting for a buffer
}

void WaylandWindow::Commit()
{
    if (!configured_ || frame_ || damage_.empty())
        return;
    Buffer* free = nullptr;
    for (Buffer& b : buffers_)
        if (!b.busy) {
            free = &b;
            break;
        }
    if (!free)
        return; // at the next release or frame
    for (Buffer& b : buffers_)
        b.stale.insert(b.stale.end(), damage_.begin(), damage_.end());
    // Bring the buffer up to date with the frame where it is behind. The
    // unused byte is set too: a compositor's screenshot reads it as alpha.
    for (const TRect& r : free->stale) {
        TRect c = r.Intersect({0, 0, width_, height_});
        for (int y = c.Top; y < c.Bottom; ++y) {
            const std::uint32_t* from = frameBits_.data() + static_cast<std::ptrdiff_t>(y) * width_;
            std::uint32_t* to = free->bits + static_cast<std::ptrdiff_t>(y) * width_;
            for (int x = c.Left; x < c.Right; ++x)
                to[x] = from[x] | 0xFF000000u;
        }
    }
    free->stale.clear();
    free->busy = true;
    wl_surface_attach(surface_, free->buffer, 0, 0);
    for (const TRect& r : damage_)
        wl_surface_damage_buffer(surface_, r.Left, r.Top, r.Width(), r.Height());
    damage_.clear();
    frame_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frame_, &frameListener, this);
    wl_surface_commit(surface_);
    if (Description().Role == TWindowRole::Main)
        platform_.MainWindowShown(surface_);
    platform_.Flush();
}
