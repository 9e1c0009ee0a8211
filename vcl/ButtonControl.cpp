// The press and click of every button, by mouse and by keyboard.
#include "ButtonControl.h"

TButtonControl::TButtonControl(TComponent* owner) : TControl(owner)
{
    SetTabStop(true);
}

void TButtonControl::SetDown(bool down)
{
    if (down != down_) {
        down_ = down;
        InvalidateLook(); // pressed and released before a paint shows nothing new
    }
}

void TButtonControl::MouseDown(int, int)
{
    SetDown(true);
}

void TButtonControl::MouseMove(int x, int y)
{
    SetDown(ClientRect().Contains(x, y));
}

void TButtonControl::MouseUp(int x, int y)
{
    SetDown(false);
    // Nothing of this button is touched after Click: its handler may do anything.
    if (ClientRect().Contains(x, y))
        Click();
}

void TButtonControl::KeyDown(TKey key, bool repeat)
{
    if (key == TKey::Escape) {
        CancelMode();
    } else if (repeat) {
        return;
    } else if (key == TKey::Space) {
        spaceHeld_ = true;
        SetDown(true);
    } else if (key == TKey::Enter) {
        Click();
    }
}

void TButtonControl::KeyUp(TKey key)
{
    if (key != TKey::Space || !spaceHeld_)
        return;
    spaceHeld_ = false;
    SetDown(false);
    Click();
}

void TButtonControl::CancelMode()
{
    spaceHeld_ = false;
    SetDown(false);
}
