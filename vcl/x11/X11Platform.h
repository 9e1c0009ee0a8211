// The X11 backend's shared state: the connection, its atoms, fonts and windows.
#pragma once

#include "Platform.h"

#include <X11/Xlib.h>

#include <array>
#include <bitset>
#include <map>
#include <memory>
#include <vector>

class TApplication;
class X11Fonts;
class X11Window;

struct X11Atoms {
    Atom WmProtocols, WmDeleteWindow, NetWmName, NetWmIconName, NetWmPid, Utf8String, MotifWmHints,
        NetWmWindowType, NetWmWindowTypeDialog, NetWmState, NetWmStateModal, NetWmIcon, NetWorkarea;
};

class X11Platform : public TPlatform {
public:
    X11Platform();
    ~X11Platform() override;

    std::unique_ptr<TNativeWindow> CreateWindow(TForm& form) override;
    bool Pending() override;
    bool WaitEvent(TEvent& event) override;
    int PixelsPerInch() const override { return ppi_; }
    TRect WorkArea() override;
    bool SetWaitSource(TWaitSource* source) override;
    int TextWidth(const TFont& font, std::string_view text) const override;
    int LineHeight(const TFont& font) const override;

    Display* Dpy() const { return display_; }
    int Screen() const { return screen_; }
    const X11Atoms& Atoms() const { return atoms_; }
    X11Fonts& Fonts() const { return *fonts_; }
    // The pixel value of color on the screen's visual.
    unsigned long PixelOf(TColor color) const;
    X11Window* WindowOf(const TForm& form) const;
    void Register(Window id, X11Window* window) { windows_[id] = window; }
    void Unregister(Window id) { windows_.erase(id); }
    // The application's icon as _NET_WM_ICON holds it, made on first use.
    const std::vector<long>& IconProperty(const TApplication& application);

private:
    // One function an X event type; a type with none is ignored on purpose.
    using Handler = bool (X11Platform::*)(XEvent&, TEvent&);
    bool OnButton(XEvent& x, TEvent& e);
    bool OnMotion(XEvent& x, TEvent& e);
    bool OnKey(XEvent& x, TEvent& e);
    bool OnFocusOut(XEvent& x, TEvent& e);
    bool OnExpose(XEvent& x, TEvent& e);
    bool OnConfigure(XEvent& x, TEvent& e);
    bool OnReparent(XEvent& x, TEvent& e);
    bool OnDestroy(XEvent& x, TEvent& e);
    bool OnClientMessage(XEvent& x, TEvent& e);
    // True for a KeyRelease that autorepeat sent, on a server that cannot be
    // asked to stop sending them: the press that follows it has its time.
    bool IsRepeatRelease(const XKeyEvent& release);
    // One wait on the connection and the wait source together, then the source's turn.
    void ServeWaitSource();
    using HandlerTable = std::array<Handler, LASTEvent>;
    static const HandlerTable handlers;

    Display* display_ = nullptr;
    int screen_ = 0;
    int ppi_ = 96;
    X11Atoms atoms_{};
    std::unique_ptr<X11Fonts> fonts_;
    std::map<Window, X11Window*> windows_;
    bool detectableRepeat_ = false; // XKB sends held keys as presses alone
    std::bitset<256> keysDown_; // by keycode: a press of a key already down is its autorepeat
    std::vector<long> icon_;
    TWaitSource* waitSource_ = nullptr;
    std::vector<TWaitHandle> waitHandles_;
    mutable std::map<TColor, unsigned long> allocated_; // on a colormapped visual
};

std::unique_ptr<TPlatform> CreateX11Platform();
