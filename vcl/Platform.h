// What a backend gives the portable core: windows, events and text metrics.
// The X11 backend and the in-memory backend each define CreatePlatform; the
// one linked in is the one used.
#pragma once

#include "Painter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TForm;

enum class TKey { NoKey, Tab, Space, Enter, Escape, Other };

struct TEvent {
    enum class Kind {
        MouseDown, // left button, at (X, Y) in the form's client area
        MouseUp,
        MouseMove,
        KeyDown, // Repeat says whether the key's autorepeat sent it
        KeyUp,
        Close, // the window manager asks the form to close
        Deactivate, // the window lost the input focus
        Configured, // the window now has its client area at (X, Y), Width x Height, on screen
        Destroyed, // the window is gone, destroyed from outside
        DpiChanged, // the window is now on a screen of PixelsPerInch, its client area at (X, Y)
        Call, // run Call (scripted work, probes); without one it only wakes the loop
    };
    Kind Type = Kind::Call;
    TForm* Form = nullptr;
    int X = 0;
    int Y = 0;
    TKey Key = TKey::NoKey;
    bool Shift = false;
    bool Repeat = false;
    int Width = 0;
    int Height = 0;
    int PixelsPerInch = 0;
    std::function<void()> Call;
};

class TNativeWindow {
public:
    virtual ~TNativeWindow() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    // Moves and sizes the window's client area, in screen coordinates.
    virtual void SetBounds(const TRect& bounds) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Drawing goes to an off-screen buffer; Present puts a painted part of it
    // on screen; EndPaint ends the paint and sends what it asked for.
    virtual TPainter& BeginPaint() = 0;
    virtual void Present(const TRect& r) = 0;
    virtual void EndPaint() = 0;
};

// A file descriptor the message loop's one blocking wait also watches, with
// poll(2)'s event flags.
struct TWaitHandle {
    int Fd = -1;
    short Events = 0;
    short Revents = 0;
};

// Work besides the window system's that the message loop serves in its one
// blocking wait (an accessibility bus): nothing polls.
class TWaitSource {
public:
    virtual ~TWaitSource() = default;
    // Adds the handles to wait on, and lowers timeoutMs (-1: none) to when
    // the source must run even if none of them is ready.
    virtual void Prepare(std::vector<TWaitHandle>& handles, int& timeoutMs) = 0;
    // After the wait, with the handles as Prepare added them and what was found.
    virtual void Dispatch(const std::vector<TWaitHandle>& handles) = 0;
};

class TPlatform : public TTextMetrics {
public:
    // The window for form, at its bounds, with its caption, border and owner.
    virtual std::unique_ptr<TNativeWindow> CreateWindow(TForm& form) = 0;
    // True when an event can be had without waiting.
    virtual bool Pending() = 0;
    // Waits for the next event; false when no event will come any more.
    // A backend that consumed events of its own returns an empty Call before
    // it would block, so the loop gets to paint.
    virtual bool WaitEvent(TEvent& event) = 0;
    // The screen's resolution, for scaling layouts made at another one.
    virtual int PixelsPerInch() const = 0;
    // The part of the screen where windows go (without panels and docks).
    virtual TRect WorkArea() = 0;
    // Shows the platform's own error box, modal over owner (or over the
    // whole application when there is none), and returns once it is
    // dismissed; false when the platform has none and the layer draws its own.
    virtual bool ShowErrorBox(TForm* /*owner*/, const std::string& /*caption*/, const std::string& /*text*/)
    {
        return false;
    }
    // Serves source in WaitEvent from now on (nullptr: stops); WaitEvent
    // returns an empty Call after each turn of it, so posted work runs. False
    // when this platform's wait cannot serve one.
    virtual bool SetWaitSource(TWaitSource* /*source*/) { return false; }
};

// Opens the platform; throws Exception when it cannot (no display).
std::unique_ptr<TPlatform> CreatePlatform();
