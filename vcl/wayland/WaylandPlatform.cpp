// The connection to the compositor, its globals, the seat's input turned
// into the core's events, and the one wait that serves it all.
#include "WaylandPlatform.h"

#include "Exception.h"
#include "WaylandWindow.h"
#include "linux/LaunchEnvironment.h"
#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <libdecor.h>
#include <linux/input-event-codes.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

WaylandPlatform& Self(void* data)
{
    return *static_cast<WaylandPlatform*>(data);
}

const wl_registry_listener registryListener = {
    [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
        Self(data).Global(registry, name, interface, version);
    },
    [](void* data, wl_registry*, uint32_t name) { Self(data).GlobalRemoved(name); },
};

const xdg_wm_base_listener wmBaseListener = {
    [](void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

const wl_output_listener outputListener = {
    [](void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {},
    [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
        if (flags & WL_OUTPUT_MODE_CURRENT)
            Self(data).OutputMode(width, height);
    },
    [](void*, wl_output*) {},
    [](void* data, wl_output* output, int32_t factor) { Self(data).OutputScale(output, factor); },
    [](void*, wl_output*, const char*) {},
    [](void*, wl_output*, const char*) {},
};

const wl_seat_listener seatListener = {
    [](void* data, wl_seat*, uint32_t capabilities) { Self(data).Capabilities(capabilities); },
    [](void*, wl_seat*, const char*) {},
};

const wl_pointer_listener pointerListener = {
    [](void* data, wl_pointer*, uint32_t, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
        Self(data).PointerEnter(surface, x, y);
    },
    [](void* data, wl_pointer*, uint32_t, wl_surface* surface) { Self(data).PointerLeave(surface); },
    [](void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) { Self(data).PointerMotion(x, y); },
    [](void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
        Self(data).PointerButton(button, state);
    },
    [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
};

const wl_keyboard_listener keyboardListener = {
    [](void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) { Self(data).Keymap(format, fd, size); },
    [](void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) { Self(data).KeyboardEnter(surface); },
    [](void* data, wl_keyboard*, uint32_t, wl_surface* surface) { Self(data).KeyboardLeave(surface); },
    [](void* data, wl_keyboard*, uint32_t, uint32_t time, uint32_t key, uint32_t state) {
        Self(data).Key(time, key, state);
    },
    [](void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
        Self(data).Modifiers(depressed, latched, locked, group);
    },
    // The repeat rate is for clients that repeat keys; a held key presses once here.
    [](void*, wl_keyboard*, int32_t, int32_t) {},
};

} // namespace

std::unique_ptr<TPlatform> CreateWaylandPlatform()
{
    return std::make_unique<WaylandPlatform>();
}

WaylandPlatform::WaylandPlatform()
{
    activationToken_ = TakeFromEnvironment("XDG_ACTIVATION_TOKEN");
    display_ = wl_display_connect(nullptr);
    if (!display_) {
        // Named as the X display is, so that a user can tell which was tried.
        const char* name = std::getenv("WAYLAND_DISPLAY");
        throw Exception(std::string("cannot connect to the Wayland compositor \"") + (name && *name ? name : "wayland-0") +
                        "\"");
    }
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &registryListener, this);
    wl_display_roundtrip(display_); // the globals
    wl_display_roundtrip(display_); // what they say first: the output's scale and size, the seat's devices
    if (!compositor_ || !shm_ || !wmBase_)
        throw Exception("the Wayland compositor offers no xdg-shell windows");
    fonts_ = std::make_unique<TFreeTypeFonts>();
    wait_.AddOwnSource(&look_);
}

libdecor* WaylandPlatform::ClientDecorations()
{
    static libdecor_interface interface = {
        [](libdecor*, libdecor_error, const char* message) {
            std::fprintf(stderr, "%s: window frame: %s\n", program_invocation_short_name, message);
        },
        {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    };
    if (!clientDecorations_)
        clientDecorations_ = libdecor_new(display_, &interface);
    return clientDecorations_;
}

WaylandPlatform::~WaylandPlatform()
{
    if (clientDecorations_)
        libdecor_unref(clientDecorations_);
    if (keyState_)
        xkb_state_unref(keyState_);
    if (keymap_)
        xkb_keymap_unref(keymap_);
    if (xkb_)
        xkb_context_unref(xkb_);
    // Disconnecting frees no proxy: each goes by itself.
    if (pointer_)
        wl_pointer_destroy(pointer_);
    if (keyboard_)
        wl_keyboard_destroy(keyboard_);
    if (seat_)
        wl_seat_destroy(seat_);
    for (const Output& o : outputs_)
        wl_output_destroy(o.output);
    if (decorations_)
        zxdg_decoration_manager_v1_destroy(decorations_);
    if (activation_)
        xdg_activation_v1_destroy(activation_);
    if (viewporter_)
        wp_viewporter_destroy(viewporter_);
    if (fractionalScales_)
        wp_fractional_scale_manager_v1_destroy(fractionalScales_);
    if (wmBase_)
        xdg_wm_base_destroy(wmBase_);
    if (shm_)
        wl_shm_destroy(shm_);
    if (compositor_)
        wl_compositor_destroy(compositor_);
    if (registry_)
        wl_registry_destroy(registry_);
    if (display_)
        wl_display_disconnect(display_);
}

void WaylandPlatform::Global(wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    auto bind = [&](const wl_interface* type, uint32_t highest) {
        return wl_registry_bind(registry, name, type, version < highest ? version : highest);
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        wmBase_ = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 1));
        xdg_wm_base_add_listener(wmBase_, &wmBaseListener, this);
    } else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0)
        decorations_ = static_cast<zxdg_decoration_manager_v1*>(bind(&zxdg_decoration_manager_v1_interface, 1));
    else if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
        activation_ = static_cast<xdg_activation_v1*>(bind(&xdg_activation_v1_interface, 1));
    else if (std::strcmp(interface, wp_viewporter_interface.name) == 0)
        viewporter_ = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
    else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0)
        fractionalScales_ =
            static_cast<wp_fractional_scale_manager_v1*>(bind(&wp_fractional_scale_manager_v1_interface, 1));
    else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat_) {
        seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
        wl_seat_add_listener(seat_, &seatListener, this);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        auto* output = static_cast<wl_output*>(bind(&wl_output_interface, 2));
        outputs_.push_back({name, output, 1});
        wl_output_add_listener(output, &outputListener, this);
    }
}

void WaylandPlatform::MainWindowShown(wl_surface* surface)
{
    if (activationToken_.empty())
        return;
    if (activation_)
        xdg_activation_v1_activate(activation_, activationToken_.c_str(), surface);
    activationToken_.clear();
}

// A screen unplugged or reconfigured (its scale changed: a new output).
void WaylandPlatform::GlobalRemoved(uint32_t name)
{
    auto it = std::find_if(outputs_.begin(), outputs_.end(), [name](const Output& o) { return o.name == name; });
    if (it == outputs_.end())
        return;
    wl_output* gone = it->output;
    std::erase_if(shownOn_, [gone](const auto& s) { return s.second == gone; });
    wl_output_destroy(gone);
    outputs_.erase(it);
    FollowScale();
}

void WaylandPlatform::OutputScale(wl_output* output, int32_t factor)
{
    for (Output& o : outputs_)
        if (o.output == output)
            o.scale = factor > 0 ? factor : 1;
    FollowScale();
}

void WaylandPlatform::SurfaceEntered(wl_surface* surface, wl_output* output)
{
    shownOn_.emplace_back(surface, output);
    FollowScale();
}

void WaylandPlatform::SurfaceLeft(wl_surface* surface, wl_output* output)
{
    std::erase(shownOn_, std::make_pair(surface, output));
    FollowScale();
}

void WaylandPlatform::SurfaceGone(wl_surface* surface)
{
    std::erase_if(shownOn_, [surface](const auto& s) { return s.first == surface; });
}

void WaylandPlatform::FollowScale()
{
    if (Fractional())
        return; // the compositor says each surface's scale itself (PreferredScale)
    int scale = 0;
    for (const Output& o : outputs_) {
        bool shown = std::any_of(shownOn_.begin(), shownOn_.end(), [&](const auto& s) { return s.second == o.output; });
        if (shown || shownOn_.empty())
            scale = std::max(scale, o.scale);
    }
    if (scale > 0)
        Rescale(scale * 120);
}

void WaylandPlatform::PreferredScale(int scale120)
{
    if (scale120 > 0)
        Rescale(scale120);
}

void WaylandPlatform::Rescale(int scale120)
{
    if (scale120 == scale120_)
        return;
    scale120_ = scale120;
    // Each window is laid out again at the new resolution and given buffers
    // of the new size, as the Windows backend does on WM_DPICHANGED.
    windows_.ForEach([&](WaylandWindow* window) {
        TEvent e = WindowEvent(TEvent::Kind::DpiChanged, window);
        e.PixelsPerInch = PixelsPerInch();
        e.X = window->Description().Bounds.Left;
        e.Y = window->Description().Bounds.Top;
        Queue().Push(std::move(e));
    });
}

// Told at start and whenever a mouse or keyboard goes or comes (a USB
// replug, a KVM switch, a Bluetooth reconnect): what went is released, and
// what came is taken anew; an old object would hear nothing ever again.
void WaylandPlatform::Capabilities(uint32_t capabilities)
{
    bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER, keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (!pointer && pointer_) {
        wl_pointer_release(pointer_);
        pointer_ = nullptr;
        pointerSurface_ = nullptr;
    }
    if (!keyboard && keyboard_) {
        wl_keyboard_release(keyboard_);
        keyboard_ = nullptr;
        // Whatever was held is let go somewhere this client will not hear of.
        if (TNativeWindow* window = WindowOf(keyboardSurface_))
            Queue().Push(WindowEvent(TEvent::Kind::Deactivate, window));
        keyboardSurface_ = nullptr;
        keysDown_.assign(keysDown_.size(), false);
    }
    if (pointer && !pointer_) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &pointerListener, this);
    }
    if (keyboard && !keyboard_) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &keyboardListener, this);
    }
}

TNativeWindow* WaylandPlatform::WindowOf(wl_surface* surface) const
{
    return surface ? windows_.Find(surface) : nullptr;
}

std::unique_ptr<TNativeWindow> WaylandPlatform::CreateWindow(const TWindowDescription& description)
{
    return std::make_unique<WaylandWindow>(*this, description);
}

// Pointer positions come in surface coordinates; the layout is in buffer pixels.
void WaylandPlatform::PointerEnter(wl_surface* surface, wl_fixed_t x, wl_fixed_t y)
{
    pointerSurface_ = surface;
    PointerMotion(x, y);
}

void WaylandPlatform::PointerLeave(wl_surface* surface)
{
    if (surface == pointerSurface_)
        pointerSurface_ = nullptr;
}

void WaylandPlatform::PointerMotion(wl_fixed_t x, wl_fixed_t y)
{
    // Kept as the compositor gave it: a change of scale moves no pointer,
    // and the next press is at the new scale.
    pointerX_ = wl_fixed_to_double(x);
    pointerY_ = wl_fixed_to_double(y);
    if (TNativeWindow* window = WindowOf(pointerSurface_))
        Queue().Push(MouseEvent(TEvent::Kind::MouseMove, window, PointerInBuffer(pointerX_), PointerInBuffer(pointerY_)));
}

void WaylandPlatform::PointerButton(uint32_t button, uint32_t state)
{
    TNativeWindow* window = WindowOf(pointerSurface_);
    if (!window || button != BTN_LEFT)
        return;
    Queue().Push(MouseEvent(state == WL_POINTER_BUTTON_STATE_PRESSED ? TEvent::Kind::MouseDown : TEvent::Kind::MouseUp,
                            window, PointerInBuffer(pointerX_), PointerInBuffer(pointerY_)));
}

void WaylandPlatform::Keymap(uint32_t format, int fd, uint32_t size)
{
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        close(fd);
        return;
    }
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (text == MAP_FAILED)
        return;
    // Compiled when the keyboard is first used: compiling takes longer
    // than drawing the first frame, which need not wait for it.
    keymapText_.assign(static_cast<const char*>(text), strnlen(static_cast<const char*>(text), size));
    munmap(text, size);
    if (keyState_)
        xkb_state_unref(keyState_);
    if (keymap_)
        xkb_keymap_unref(keymap_);
    keymap_ = nullptr;
    keyState_ = nullptr;
}

bool WaylandPlatform::KeymapReady()
{
    if (keyState_ || keymapText_.empty())
        return keyState_ != nullptr;
    if (!xkb_)
        xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    keymap_ = xkb_keymap_new_from_string(xkb_, keymapText_.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                         XKB_KEYMAP_COMPILE_NO_FLAGS);
    keymapText_.clear();
    if (keymap_)
        keyState_ = xkb_state_new(keymap_);
    return keyState_ != nullptr;
}

void WaylandPlatform::KeyboardEnter(wl_surface* surface)
{
    keyboardSurface_ = surface;
}

void WaylandPlatform::KeyboardLeave(wl_surface* surface)
{
    if (TNativeWindow* window = WindowOf(surface))
        Queue().Push(WindowEvent(TEvent::Kind::Deactivate, window));
    keyboardSurface_ = nullptr;
    keysDown_.assign(keysDown_.size(), false);
}

void WaylandPlatform::Key(uint32_t time, uint32_t key, uint32_t state)
{
    TNativeWindow* window = WindowOf(keyboardSurface_);
    if (!window || !KeymapReady())
        return;
    if (key >= keysDown_.size())
        keysDown_.resize(key + 1);
    bool pressed = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    // The compositor repeats nothing; a press of a key already down would be
    // a client's own repeat, which this client does not make.
    bool repeat = pressed && keysDown_[key];
    keysDown_[key] = pressed;
    xkb_keysym_t sym = xkb_state_key_get_one_sym(keyState_, key + 8); // evdev to XKB codes
    bool shift = xkb_state_mod_name_is_active(keyState_, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0;
    char typed[64] = "", name[64] = "";
    xkb_state_key_get_utf8(keyState_, key + 8, typed, sizeof typed);
    xkb_keysym_get_name(sym, name, sizeof name);
    TKeyDetail detail{sym, key + 8, xkb_state_serialize_mods(keyState_, XKB_STATE_MODS_EFFECTIVE), time,
                      KeyString(typed, name)};
    Queue().Push(KeyEvent(pressed, window, KeyOfKeysym(sym), shift, repeat, std::move(detail)));
}

void WaylandPlatform::Modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group)
{
    if (KeymapReady())
        xkb_state_update_mask(keyState_, depressed, latched, locked, 0, 0, group);
}

void WaylandPlatform::LookChanged()
{
    windows_.ForEach([&](WaylandWindow* window) { Queue().Push(WindowEvent(TEvent::Kind::LookChanged, window)); });
}

bool WaylandPlatform::SetWaitSource(TWaitSource* source)
{
    wait_.SetSource(source);
    return true;
}

void WaylandPlatform::Lost()
{
    int error = wl_display_get_error(display_);
    std::fprintf(stderr, "%s: lost the connection to the Wayland compositor (%s)\n", program_invocation_short_name,
                 std::strerror(error ? error : EPIPE));
    std::_Exit(1);
}

void WaylandPlatform::Flush()
{
    while (wl_display_flush(display_) < 0) {
        if (errno != EAGAIN)
            Lost();
        pollfd fd{wl_display_get_fd(display_), POLLOUT, 0};
        poll(&fd, 1, -1);
    }
}

bool WaylandPlatform::Wait(int timeoutMs)
{
    // Not waiting, only what was read already: the socket costs system calls.
    if (timeoutMs == 0) {
        if (wl_display_dispatch_pending(display_) < 0)
            Lost();
        return true;
    }
    // One wait on the connection, and on the wait source's handles; the
    // listeners push what arrives into the core's queue as it is dispatched.
    while (wl_display_prepare_read(display_) != 0)
        if (wl_display_dispatch_pending(display_) < 0)
            Lost();
    Flush();
    short found = wait_.Poll(wl_display_get_fd(display_), Queue().Empty() ? timeoutMs : 0);
    if (found & (POLLIN | POLLHUP | POLLERR)) {
        if (wl_display_read_events(display_) < 0)
            Lost();
    } else
        wl_display_cancel_read(display_);
    if (wl_display_dispatch_pending(display_) < 0)
        Lost();
    wait_.Dispatch();
    return true;
}
