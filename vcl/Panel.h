// A container with an outer and an inner bevel around its face.
#pragma once

#include "Control.h"

enum class TBevelCut { Flat, Lowered, Raised };

class TPanel : public TControl {
public:
    explicit TPanel(TComponent* owner) : TControl(owner) {}

    TBevelCut BevelOuter() const { return outer_; }
    void SetBevelOuter(TBevelCut v);
    TBevelCut BevelInner() const { return inner_; }
    void SetBevelInner(TBevelCut v);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int v);
    // The area inside the bevels.
    TRect InteriorRect() const;
    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::Panel; }
    // What a layout may set on it besides what it sets on every control.
    static TLayoutProperties LayoutProperties();

protected:
    void Paint(TPainter& painter) override;
    bool Opaque() const override { return true; }

private:
    TBevelCut outer_ = TBevelCut::Raised;
    TBevelCut inner_ = TBevelCut::Flat;
    int bevelWidth_ = 1;
};
