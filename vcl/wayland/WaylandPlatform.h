// The Wayland backend's shared state: the connection, the globals it binds,
// the seat's pointer and keyboard, the fonts and the windows.
//
// - [x] xdg-shell toplevels with title, app id and size, a fixed size by
//   equal least and greatest size (shown by WestonAtScale.TheWindowHasItsTitleAppIdSizeAndLayout,
//   SharedBehaviour.TheWindowHasItsTitleAndFixedSize)
// - [x] a sizeable window that takes the size offered (shown by Weston.ASizeableFormTakesTheSizeTheShellOffers)
// - [x] the error box as a second toplevel with its form as parent
//   (shown by SharedBehaviour.TheErrorBoxIsASecondWindowThatEnterDismisses)
// - [x] no frame where the window does not float (a kiosk)
//   (shown by WestonAtScale.TheWindowHasItsTitleAppIdSizeAndLayout)
// - [x] wl_shm buffers at the output's integer scale (buffer scale),
//   followed when it changes while running (shown by WestonAtScale.TheWindowHasItsTitleAppIdSizeAndLayout,
//   Weston.TheOutputsScaleChangesWhileItRunsAndClicksStillLand)
// - [x] the left button and motion; keys through xkbcommon, a held key
//   pressing once (shown by SharedBehaviour.AClickPlotsAndClearEmptiesThePlot,
//   SharedBehaviour.TabAndSpacePressTheFocusedButton, SharedBehaviour.AHeldSpacePressesOnce)
// - [x] a seat's mouse and keyboard taken again after they go
//   (shown by Weston.AMouseAndKeyboardUnpluggedAndPluggedBackWorkAgain)
// - [x] a wait source served in the same poll, for the bridge that tells
//   places within the window (shown by SkelmiraOnWayland.test_extents_are_within_the_window)
// - [x] a lost compositor ending the program with one line, and a closed
//   stderr (shown by Weston.ALostCompositorEndsTheProgramWithOneLine,
//   Weston.WithStderrClosedTheWindowAppearsThoughAWarningIsPrinted)
// - [x] the desktop's look from its portal (dark, high contrast), followed
//   live (shown by Weston.TheFaceFollowsTheDesktopsLookAndThePlotStaysWhite)
// - [x] a launcher's activation token used once the main window shows, and
//   kept from children (shown by Weston.TheMainWindowActivatesWithTheLaunchersToken)
// - [ ] frames drawn by the compositor (xdg-decoration) or by libdecor where
//   it draws none: built, but the tests' compositor floats no window
// - [ ] placing windows (a Wayland client cannot; the work area it gives is
//   the output's mode)
// - [x] fractional scales where the compositor offers wp_fractional_scale_v1
//   and wp_viewporter: buffers at the preferred scale shown through a viewport,
//   the layout scaled for it, input in the same coordinates
//   (shown by Weston.AtAFractionalScaleItDrawsAtThatScaleThroughAViewport)
// - [ ] several outputs of different scales at once
// - [ ] other buttons, the wheel, text input, clipboard
#pragma once

#include "BackendKit.h"
#include "DesktopLook.h"
#include "FreeTypeFonts.h"
#include "linux/ConnectionWait.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <cmath>
#include <string>
#include <vector>

struct libdecor;
struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct xdg_activation_v1;
struct wp_viewporter;
struct wp_fractional_scale_manager_v1;
class WaylandWindow;

class WaylandPlatform : public TPlatform {
public:
    // Connects to the compositor; throws Exception when none answers.
    WaylandPlatform();
    ~WaylandPlatform() override;

    std::unique_ptr<TNativeWindow> CreateWindow(const TWindowDescription& description) override;
    bool Wait(int timeoutMs) override;
    int PixelsPerInch() const override { return (96 * scale120_ + 60) / 120; }
    TRect WorkArea() override { return workArea_; }
    bool KnowsWindowPlaces() const override { return false; }
    bool SetWaitSource(TWaitSource* source) override;
    int TextWidth(const TFont& font, std::string_view text) const override { return fonts_->TextWidth(font, text); }
    int LineHeight(const TFont& font) const override { return fonts_->LineHeight(font); }
    // The desktop's: classic, dark or high contrast, as its portal says.
    const TPalette& Palette() const override { return look_.Palette(); }

    wl_display* Display() const { return display_; }
    wl_compositor* Compositor() const { return compositor_; }
    wl_shm* Shm() const { return shm_; }
    xdg_wm_base* WmBase() const { return wmBase_; }
    zxdg_decoration_manager_v1* Decorations() const { return decorations_; }
    // The main window has its first picture: it asks for the focus with the
    // launcher's token, where it was given one; once.
    void MainWindowShown(wl_surface* surface);
    // libdecor, for frames drawn by the client where the compositor draws
    // none; started on first use, nullptr where it cannot be.
    libdecor* ClientDecorations();
    TFreeTypeFonts& Fonts() const { return *fonts_; }
    // Device pixels a layout pixel, in 120ths: the output's integer scale,
    // or the compositor's preferred fractional one (180 is 1.5).
    int Scale120() const { return scale120_; }
    // Drawn at a fractional scale: buffers of scale 1 shown through a
    // viewport, where the compositor offers both protocols.
    bool Fractional() const { return fractionalScales_ && viewporter_; }
    wp_viewporter* Viewporter() const { return viewporter_; }
    wp_fractional_scale_manager_v1* FractionalScales() const { return fractionalScales_; }
    // Buffer pixels of a length in surface coordinates, and back.
    int ToBuffer(int surface) const { return (surface * scale120_ + 60) / 120; }
    int ToSurface(int buffer) const { return (buffer * 120 + scale120_ / 2) / scale120_; }
    // A window's surface prefers scale120 (wp_fractional_scale_v1).
    void PreferredScale(int scale120);
    TWindowRegistry<wl_surface*, WaylandWindow>& Windows() { return windows_; }
    // Sends what is buffered; a lost connection ends the program.
    void Flush();

    // Listener callbacks, from the C side.
    void Global(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    void Capabilities(uint32_t capabilities);
    void PointerEnter(wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
    void PointerLeave(wl_surface* surface);
    void PointerMotion(wl_fixed_t x, wl_fixed_t y);
    void PointerButton(uint32_t button, uint32_t state);
    void Keymap(uint32_t format, int fd, uint32_t size);
    void KeyboardEnter(wl_surface* surface);
    void KeyboardLeave(wl_surface* surface);
    void Key(uint32_t time, uint32_t key, uint32_t state);
    void Modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
    void GlobalRemoved(uint32_t name);
    void OutputScale(wl_output* output, int32_t factor);
    void OutputMode(int32_t width, int32_t height) { workArea_ = {0, 0, width, height}; }
    // A window's surface is now shown on output, or no longer.
    void SurfaceEntered(wl_surface* surface, wl_output* output);
    void SurfaceLeft(wl_surface* surface, wl_output* output);
    // The window goes: it is on no output any more.
    void SurfaceGone(wl_surface* surface);

private:
    // The desktop's look changed: every window is painted again in it.
    void LookChanged();
    // The connection is gone: one line on stderr and the program ends.
    [[noreturn]] void Lost();
    // The window of ours a surface is; nullptr for none (any more).
    TNativeWindow* WindowOf(wl_surface* surface) const;
    // Compiles the keymap the compositor sent, if it is not yet; false without one.
    bool KeymapReady();
    // The scale of the outputs the windows are on (of any output while none
    // is shown yet); when it changes, every window is laid out and drawn at
    // the new one, as on a change of resolution.
    void FollowScale();
    // The layout at scale120 from now on: every window laid out again.
    void Rescale(int scale120);
    // A pointer coordinate, from the surface's to the buffer's pixels.
    int PointerInBuffer(double surface) const { return static_cast<int>(std::floor(surface * scale120_ / 120)); }

    struct Output {
        uint32_t name;
        wl_output* output;
        int scale;
    };

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    xdg_wm_base* wmBase_ = nullptr;
    zxdg_decoration_manager_v1* decorations_ = nullptr;
    xdg_activation_v1* activation_ = nullptr;
    wp_viewporter* viewporter_ = nullptr;
    wp_fractional_scale_manager_v1* fractionalScales_ = nullptr;
    // The launcher's activation token (XDG_ACTIVATION_TOKEN), kept from
    // children; spent on the main window's first picture.
    std::string activationToken_;
    libdecor* clientDecorations_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    std::vector<Output> outputs_;
    std::vector<std::pair<wl_surface*, wl_output*>> shownOn_; // which window is on which output
    xkb_context* xkb_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* keyState_ = nullptr;
    std::string keymapText_; // sent, not yet compiled
    std::vector<bool> keysDown_;
    wl_surface* pointerSurface_ = nullptr;
    wl_surface* keyboardSurface_ = nullptr;
    double pointerX_ = 0, pointerY_ = 0; // in the surface's coordinates
    int scale120_ = 120;
    TRect workArea_{0, 0, 1024, 768};
    std::unique_ptr<TFreeTypeFonts> fonts_;
    TWindowRegistry<wl_surface*, WaylandWindow> windows_;
    TConnectionWait wait_;
    // After the windows: it tells them of a change (and may wait a few
    // milliseconds for the portal as it is made).
    TDesktopLook look_{[this] { LookChanged(); }};
};

std::unique_ptr<TPlatform> CreateWaylandPlatform();
