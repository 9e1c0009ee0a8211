// What every kind of button shares: pressed by the mouse or the keyboard, a
// click on release over it. A push button, a check box or a radio button
// each add only how they look and what a click does to them.
#pragma once

#include "Control.h"

class TButtonControl : public TControl {
public:
    explicit TButtonControl(TComponent* owner);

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

protected:
    // A paint shows the button as it is now.
    void PaintedDown() { paintedDown_ = down_; }

private:
    void SetDown(bool down);

    bool down_ = false; // drawn pressed
    bool paintedDown_ = false; // as the screen shows it
    bool spaceHeld_ = false; // armed by Space, clicks when it is released
};
