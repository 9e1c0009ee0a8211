// Push buttons: the classic raised face, pressed while held.
#pragma once

#include "ButtonControl.h"

class TButton : public TButtonControl {
public:
    explicit TButton(TComponent* owner) : TButtonControl(owner) {}

    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::PushButton; }

protected:
    void Paint(TPainter& painter) override;
    bool Opaque() const override { return true; }
};
