// The seam between the layer's portable core and a window system.
//
// How a click travels. The window system tells the backend (an X
// ButtonRelease, a wl_pointer.button, a WM_LBUTTONUP). The application's
// loop has asked the backend to Wait; the backend translates what arrived
// into TEvents for the TNativeWindow it came to, pushes them into the core's
// one queue, and returns. The loop pops each event, finds the form whose
// window it names, and the form routes it: to the control that holds the
// mouse, or to the focused one for keys. The button's handler runs and the
// controls it touches mark what they must repaint as the form's damage.
// When the queue is empty the loop paints: each damaged form asks its window
// to BeginPaint, draws the controls over the damage with the painter it gets
// (into an off-screen buffer), has each part Presented, and EndPaints, which
// puts it on screen. Then the loop waits again.
//
// A backend sees a window only through its TWindowDescription, which the
// form builds; it never includes the headers of forms, controls or the
// application. What backends share (the registry of their windows, the
// event makers, the key table) is in BackendKit.h.
#pragma once

#include "EventQueue.h"
#include "Painter.h"
#include "WindowDescription.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class TNativeWindow {
public:
    explicit TNativeWindow(const TWindowDescription& description) : description_(description) {}
    virtual ~TNativeWindow() = default;
    // The window as last described, and moved or resized since by the window system.
    const TWindowDescription& Description() const { return description_; }
    // The form's description changed: the window follows what differs.
    void Update(const TWindowDescription& description)
    {
        TWindowDescription old = std::exchange(description_, description);
        if (description.Caption != old.Caption)
            CaptionChanged();
        if (!(description.Bounds == old.Bounds))
            BoundsChanged();
    }
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Drawing goes to an off-screen buffer; Present puts a painted part of it
    // on screen; EndPaint ends the paint and sends what it asked for.
    virtual TPainter& BeginPaint() = 0;
    virtual void Present(const TRect& r) = 0;
    virtual void EndPaint() = 0;

protected:
    // Description() has the new caption or bounds, for the window system to take.
    virtual void CaptionChanged() = 0;
    virtual void BoundsChanged() = 0;
    // The window system moved or resized the window: the description follows,
    // and nothing is sent back.
    void Configured(const TRect& bounds) { description_.Bounds = bounds; }

private:
    TWindowDescription description_;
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
    // The core's queue, which this platform pushes its events into from now on.
    void Attach(TEventQueue& queue) { queue_ = &queue; }
    TEventQueue& Queue() const { return *queue_; }

    virtual std::unique_ptr<TNativeWindow> CreateWindow(const TWindowDescription& description) = 0;
    // Waits until something arrives or timeoutMs passes (-1: no limit; 0:
    // only takes what has arrived already, without asking the system where
    // that costs a call), translates all that arrived and pushes it into the
    // queue, which may stay empty (it was the wait source's, or nothing for
    // the core). False when nothing will ever come again.
    virtual bool Wait(int timeoutMs) = 0;
    // The screen's resolution, for scaling layouts made at another one.
    virtual int PixelsPerInch() const = 0;
    // The part of the screen where windows go (without panels and docks).
    virtual TRect WorkArea() = 0;
    // The whole screen the work area is part of; the work area where the
    // window system tells no more.
    virtual TRect ScreenArea() { return WorkArea(); }
    // The frame a window of this description will have around its client
    // area, where the window system can tell before it is shown; none else.
    virtual TFrameExtents FrameExtents(const TWindowDescription& /*description*/) { return {}; }
    // False where a client is not told where its windows are (Wayland): the
    // forms' places are then only what was asked for, and an assistive
    // technology is told places within the window instead.
    virtual bool KnowsWindowPlaces() const { return true; }
    // What the system's colours are now; a change comes as LookChanged.
    virtual const TPalette& Palette() const { return ClassicPalette; }
    // Shows the platform's own error box, modal over owner (or over the
    // whole application when there is none), and returns once it is
    // dismissed; false when the platform has none and the layer draws its own.
    virtual bool ShowErrorBox(TNativeWindow* /*owner*/, const std::string& /*caption*/, const std::string& /*text*/)
    {
        return false;
    }
    // Serves source in Wait from now on (nullptr: stops). False when this
    // platform's wait cannot serve one.
    virtual bool SetWaitSource(TWaitSource* /*source*/) { return false; }

private:
    TEventQueue* queue_ = nullptr;
};

// Opens the platform; throws Exception when it cannot (no display).
std::unique_ptr<TPlatform> CreatePlatform();
