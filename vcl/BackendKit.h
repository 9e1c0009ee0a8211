// What every backend does the same way, written once: its windows found by
// their native handle, the events they send, and the keys the layer knows.
#pragma once

#include "Platform.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A backend's live windows by the window system's handle (an X window id, a
// wl_surface, an HWND). Few enough that a vector is the quickest.
template <class Handle, class Window> class TWindowRegistry {
public:
    void Add(Handle handle, Window* window) { windows_.emplace_back(handle, window); }
    void Remove(Handle handle)
    {
        std::erase_if(windows_, [handle](const auto& entry) { return entry.first == handle; });
    }
    // nullptr for a handle that is none of ours (any longer).
    Window* Find(Handle handle) const
    {
        for (const auto& [h, w] : windows_)
            if (h == handle)
                return w;
        return nullptr;
    }
    template <class Each> void ForEach(Each each) const
    {
        for (const auto& [h, w] : windows_)
            each(w);
    }
    // This backend's window behind a window of the seam (a dialog's owner).
    Window* Of(const TNativeWindow* window) const
    {
        for (const auto& [h, w] : windows_)
            if (static_cast<const TNativeWindow*>(w) == window)
                return w;
        return nullptr;
    }

private:
    std::vector<std::pair<Handle, Window*>> windows_;
};

// The event makers: what a backend pushes, with every other field at its default.
inline TEvent WindowEvent(TEvent::Kind kind, TNativeWindow* window)
{
    TEvent e;
    e.Type = kind;
    e.Window = window;
    return e;
}

inline TEvent MouseEvent(TEvent::Kind kind, TNativeWindow* window, int x, int y)
{
    TEvent e = WindowEvent(kind, window);
    e.X = x;
    e.Y = y;
    return e;
}

// A key's string as GTK gives it to key listeners (a screen reader's): the
// character it types where that is a visible one, else the keysym's name
// ("space", "KP_Enter").
inline std::string KeyString(std::string_view typed, std::string_view keysymName)
{
    bool visible = !typed.empty() && static_cast<unsigned char>(typed[0]) > 0x20 && typed[0] != 0x7f;
    return std::string(visible ? typed : keysymName);
}

inline TEvent KeyEvent(bool pressed, TNativeWindow* window, TKey key, bool shift, bool repeat,
                       TKeyDetail detail = {})
{
    TEvent e = WindowEvent(pressed ? TEvent::Kind::KeyDown : TEvent::Kind::KeyUp, window);
    e.Key = key;
    e.Shift = shift;
    e.Repeat = pressed && repeat;
    e.KeyDetail = std::move(detail);
    return e;
}

// The window's client area is now at bounds on screen.
inline TEvent ConfiguredEvent(TNativeWindow* window, const TRect& bounds)
{
    TEvent e = WindowEvent(TEvent::Kind::Configured, window);
    e.X = bounds.Left;
    e.Y = bounds.Top;
    e.Width = bounds.Width();
    e.Height = bounds.Height();
    return e;
}

// The keys the layer acts on, from a keysym: X11 and xkbcommon share the
// numbers (the X protocol's keysyms), so both Linux backends read this table.
inline TKey KeyOfKeysym(std::uint32_t keysym)
{
    switch (keysym) {
    case 0xff09: // Tab
    case 0xfe20: return TKey::Tab; // ISO_Left_Tab, Shift+Tab on most layouts
    case 0x0020: return TKey::Space;
    case 0xff0d: // Return
    case 0xff8d: return TKey::Enter; // KP_Enter
    case 0xff1b: return TKey::Escape;
    default: return TKey::Other;
    }
}
