// Push buttons: a click fires on release over the button, or from the keyboard.
#pragma once

#include "Control.h"

class TButton : public TControl {
public:
    explicit TButton(TComponent* owner);

    bool Down() const { return down_; }
    void MouseDown(int x, int y) override;
    void MouseMove(int x, int y) override;
    void MouseUp(int x, int y) override;
    // Space arms the button and its release clicks; Enter clicks at once;
    // Escape disarms. A key's autorepeat clicks nothing.
    void KeyDown(TKey key, bool repeat) override;
    void KeyUp(TKey key) override;
    void CancelMode() override;
    bool LookChanged() const override { return down_ != paintedDown_; }
    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::PushButton; }

protected:
    void Paint(TPainter& painter) override;
    bool Opaque() const override { return true; }

private:
    void SetDown(bool down);

    bool down_ = false; // drawn pressed
    bool paintedDown_ = false; // as the screen shows it
    bool spaceHeld_ = false; // armed by Space, clicks when it is released
};
