// Scripting the in-memory backend in the terms of forms and controls.
#include "MemoryPlatform.h"

#include "Form.h"

std::unique_ptr<TPlatform> CreatePlatform()
{
    return std::make_unique<MemoryPlatform>();
}

MemoryPlatform& MemoryPlatform::Of(TApplication& application)
{
    return static_cast<MemoryPlatform&>(application.RequirePlatform());
}

TEvent MakeEvent(TEvent::Kind kind, TForm* form)
{
    return WindowEvent(kind, form ? form->Window() : nullptr);
}

void MemoryPlatform::Click(TControl& control)
{
    TForm* form = control.Form();
    TPoint o = control.FormOrigin();
    int x = o.X + control.Width() / 2, y = o.Y + control.Height() / 2;
    Mouse(TEvent::Kind::MouseDown, *form, x, y);
    Mouse(TEvent::Kind::MouseUp, *form, x, y);
}

void MemoryPlatform::Send(TForm& form, TEvent event)
{
    Push(std::move(event), [&form] { return form.Window(); });
}

void MemoryPlatform::Mouse(TEvent::Kind kind, TForm& form, int x, int y)
{
    Send(form, MouseEvent(kind, nullptr, x, y));
}

void MemoryPlatform::Key(TForm& form, TKey key, bool shift)
{
    for (bool pressed : {true, false})
        Send(form, KeyEvent(pressed, nullptr, key, shift, false));
}

void MemoryPlatform::HeldKey(TForm& form, TKey key, int repeats)
{
    for (int i = 0; i <= repeats + 1; ++i)
        Send(form, KeyEvent(i <= repeats, nullptr, key, false, i > 0));
}

void MemoryPlatform::Call(std::function<void()> call)
{
    TEvent e;
    e.Call = std::move(call);
    Push(std::move(e));
}

MemoryWindow* MemoryPlatform::WindowOf(const TForm& form) const
{
    for (MemoryWindow* w : Windows)
        if (w == form.Window())
            return w;
    return nullptr;
}
