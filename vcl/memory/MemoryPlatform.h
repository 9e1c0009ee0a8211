// The in-memory backend as tests drive it: scripted clicks, keys and calls
// for forms and controls, and each form's window found again.
#pragma once

#include "Application.h"
#include "MemoryBackend.h"

// An event of kind for form's window, every other field at its default.
TEvent MakeEvent(TEvent::Kind kind, TForm* form);

class MemoryPlatform : public MemoryBackend {
public:
    static MemoryPlatform& Of(TApplication& application);

    // Scripts event for form's window, as it is when the event arrives.
    void Send(TForm& form, TEvent event);
    void Mouse(TEvent::Kind kind, TForm& form, int x, int y);
    void Click(TControl& control); // press and release at its centre
    void Key(TForm& form, TKey key, bool shift = false); // down and up
    // A key held down long enough for `repeats` autorepeats, then released.
    void HeldKey(TForm& form, TKey key, int repeats);
    void Call(std::function<void()> call);
    MemoryWindow* WindowOf(const TForm& form) const;
};
