// The core's one queue of events: backends push what arrives, in order, and
// the application drains it, then paints, then lets the backend wait.
#pragma once

#include "Types.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

class TNativeWindow;

enum class TKey { NoKey, Tab, Space, Enter, Escape, Other };

// A key as the window system told it, for those who hear keys before the
// layer does (a screen reader's key listeners): X's keysym, keycode and
// modifier state (xkbcommon's, on Wayland, which are X's), the character it
// types where that is a visible one, else the keysym's name ("space",
// "KP_Enter"), as GTK tells them, and the server's time of it.
struct TKeyDetail {
    std::uint32_t Symbol = 0;
    std::uint32_t Code = 0;
    std::uint32_t Modifiers = 0;
    std::uint32_t Time = 0;
    std::string Text;
};

struct TEvent {
    enum class Kind {
        MouseDown, // left button, at (X, Y) in the window's client area
        MouseUp,
        MouseMove,
        KeyDown, // Repeat says whether the key's autorepeat sent it
        KeyUp,
        Close, // the window manager asks the form to close
        Activate, // the window has the input focus (again)
        Deactivate, // the window lost the input focus
        Configured, // the window now has its client area at (X, Y), Width x Height, on screen
        Destroyed, // the window is gone, destroyed from outside
        DpiChanged, // the window is now on a screen of PixelsPerInch, its client area at (X, Y)
        LookChanged, // the system's colours or visual style changed: all of the window is painted again
        Call, // run Call: work posted to the loop (an assistive technology's press, a probe)
    };
    Kind Type = Kind::Call;
    TNativeWindow* Window = nullptr; // whose; none for a call
    int X = 0;
    int Y = 0;
    TKey Key = TKey::NoKey;
    bool Shift = false;
    bool Repeat = false;
    TKeyDetail KeyDetail;
    int Width = 0;
    int Height = 0;
    int PixelsPerInch = 0;
    std::function<void()> Call;
};

class TEventQueue {
public:
    void Push(TEvent event)
    {
        // Activated and deactivated again with nothing between, before the
        // loop saw either (focus passing through while a modal box was up):
        // for the window neither happened, and neither is told.
        if (event.Type == TEvent::Kind::Deactivate && !events_.empty()) {
            const TEvent& last = events_.back();
            if (last.Type == TEvent::Kind::Activate && last.Window == event.Window) {
                events_.pop_back();
                return;
            }
        }
        events_.push_back(std::move(event));
    }
    bool Empty() const { return events_.empty(); }
    TEvent Pop()
    {
        TEvent e = std::move(events_.front());
        events_.pop_front();
        return e;
    }
    // The window is gone: what it sent goes too, before a new window can
    // take its address.
    void Forget(const TNativeWindow* window)
    {
        std::erase_if(events_, [window](const TEvent& e) { return e.Window == window; });
    }
    void Clear() { events_.clear(); }

private:
    std::deque<TEvent> events_;
};
