// The X11 backend's shared state: the connection, its atoms, fonts and windows.
//
// Supports: top-level windows with ICCCM and EWMH hints (WM_CLASS, the
// program's icon, _NET_WM_PID, the dialog type, transient-for and the modal
// state for the error box, a fixed size by equal least and greatest size and
// by the Motif hints); the left button and motion while it is held; keys by
// keysym through XKB, with detectable autorepeat where the server has it and
// the pair of release and press told apart where it has not; the window
// manager's close and moves (reparented or not); Expose from an off-screen
// pixmap; text through Xft; any visual, colormapped ones too; the work area
// (_NET_WORKAREA); Xft.dpi; a wait source served in the same poll.
// Does not: other buttons, the wheel, text input, clipboard, a change of
// Xft.dpi while running, _NET_FRAME_EXTENTS (the frame is not counted when
// the window is kept on screen), XInput 2, several screens.
#pragma once

#include "BackendKit.h"
#include "linux/ConnectionWait.h"

#include <X11/Xlib.h>

#include <array>
#include <bitset>
#include <map>
#include <memory>
#include <vector>

class X11Fonts;
class X11Window;

struct X11Atoms {
    Atom WmProtocols, WmDeleteWindow, NetWmName, NetWmIconName, NetWmPid, Utf8String, MotifWmHints,
        NetWmWindowType, NetWmWindowTypeDialog, NetWmState, NetWmStateModal, NetWmIcon, NetWorkarea, NetSupported,
        NetRequestFrameExtents, NetFrameExtents;
};

class X11Platform : public TPlatform {
public:
    X11Platform();
    ~X11Platform() override;

    std::unique_ptr<TNativeWindow> CreateWindow(const TWindowDescription& description) override;
    bool Wait(int timeoutMs) override;
    int PixelsPerInch() const override { return ppi_; }
    TRect WorkArea() override;
    TFrameExtents FrameExtents(const TWindowDescription& description) override;
    bool SetWaitSource(TWaitSource* source) override;
    int TextWidth(const TFont& font, std::string_view text) const override;
    int LineHeight(const TFont& font) const override;

    Display* Dpy() const { return display_; }
    int Screen() const { return screen_; }
    const X11Atoms& Atoms() const { return atoms_; }
    X11Fonts& Fonts() const { return *fonts_; }
    // The pixel value of color on the screen's visual.
    unsigned long PixelOf(TColor color) const;
    TWindowRegistry<Window, X11Window>& Windows() { return windows_; }
    // The program's icon as _NET_WM_ICON holds it, made on first use.
    const std::vector<long>& IconProperty(const TIconSource& icon);

private:
    // Whether the window manager says it does feature (_NET_SUPPORTED).
    bool Supported(Atom feature) const;
    // One function an X event type, for one of our windows; a type with none
    // is ignored on purpose. Each pushes what it makes of the event, if anything.
    using Handler = void (X11Platform::*)(XEvent&, X11Window&);
    void OnButton(XEvent& x, X11Window& w);
    void OnMotion(XEvent& x, X11Window& w);
    void OnKey(XEvent& x, X11Window& w);
    void OnFocusOut(XEvent& x, X11Window& w);
    void OnExpose(XEvent& x, X11Window& w);
    void OnConfigure(XEvent& x, X11Window& w);
    void OnReparent(XEvent& x, X11Window& w);
    void OnDestroy(XEvent& x, X11Window& w);
    void OnClientMessage(XEvent& x, X11Window& w);
    // True for a KeyRelease that autorepeat sent, on a server that cannot be
    // asked to stop sending them: the press that follows it has its time.
    bool IsRepeatRelease(const XKeyEvent& release);
    using HandlerTable = std::array<Handler, LASTEvent>;
    static const HandlerTable handlers;

    Display* display_ = nullptr;
    int screen_ = 0;
    int ppi_ = 96;
    X11Atoms atoms_{};
    // The frame the window manager gives each kind of window (fixed or not, its role).
    std::map<std::pair<bool, TWindowRole>, TFrameExtents> frames_;
    std::unique_ptr<X11Fonts> fonts_;
    TWindowRegistry<Window, X11Window> windows_;
    bool detectableRepeat_ = false; // XKB sends held keys as presses alone
    std::bitset<256> keysDown_; // by keycode: a press of a key already down is its autorepeat
    std::vector<long> icon_;
    TConnectionWait wait_;
    mutable std::map<TColor, unsigned long> allocated_; // on a colormapped visual
};

std::unique_ptr<TPlatform> CreateX11Platform();
