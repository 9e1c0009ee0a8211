// Drives the in-memory backend in the terms of forms and controls, as the
// tests script it: clicks, keys and calls, and each form's window found
// again. The backend itself knows only windows (vcl/memory/).
#pragma once

#include "Application.h"
#include "Form.h"
#include "MemoryBackend.h"

#include <functional>
#include <utility>

// An event of kind for form's window, every other field at its default.
inline TEvent MakeEvent(TEvent::Kind kind, TForm* form)
{
    return WindowEvent(kind, form ? form->Window() : nullptr);
}

class MemoryDriver {
public:
    explicit MemoryDriver(TApplication& application)
        : Backend(static_cast<MemoryBackend&>(application.RequirePlatform()))
    {
    }

    MemoryBackend& Backend;

    // Scripts event for form's window, as it is when the event arrives.
    void Send(TForm& form, TEvent event)
    {
        Backend.Push(std::move(event), [&form] { return form.Window(); });
    }
    void Mouse(TEvent::Kind kind, TForm& form, int x, int y) { Send(form, MouseEvent(kind, nullptr, x, y)); }
    // Press and release at its centre.
    void Click(TControl& control)
    {
        TPoint o = control.FormOrigin();
        int x = o.X + control.Width() / 2, y = o.Y + control.Height() / 2;
        Mouse(TEvent::Kind::MouseDown, *control.Form(), x, y);
        Mouse(TEvent::Kind::MouseUp, *control.Form(), x, y);
    }
    // Down and up.
    void Key(TForm& form, TKey key, bool shift = false)
    {
        for (bool pressed : {true, false})
            Send(form, KeyEvent(pressed, nullptr, key, shift, false));
    }
    // A key held down long enough for `repeats` autorepeats, then released.
    void HeldKey(TForm& form, TKey key, int repeats)
    {
        for (int i = 0; i <= repeats + 1; ++i)
            Send(form, KeyEvent(i <= repeats, nullptr, key, false, i > 0));
    }
    void Call(std::function<void()> call)
    {
        TEvent e;
        e.Call = std::move(call);
        Backend.Push(std::move(e));
    }
    MemoryWindow* WindowOf(const TForm& form) const
    {
        for (MemoryWindow* w : Backend.Windows)
            if (w == form.Window())
                return w;
        return nullptr;
    }
};
