// Static text that sizes itself to its caption.
#pragma once

#include "Control.h"

#include <optional>

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner) : TControl(owner) {}

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment v);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    void Loaded() override;
    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::Label; }
    // What a layout may set on it besides what it sets on every control.
    static TLayoutProperties LayoutProperties();

protected:
    // Its designed rectangle, by which it measures its room, is scaled too.
    void Scale(int num, int den) override;
    void Rescaled() override { AdjustSize(); }
    void Paint(TPainter& painter) override;
    void CaptionChanged() override;

private:
    // Fits the bounds to the caption; a right-justified label keeps its right edge.
    void AdjustSize();
    // How wide the caption may grow before it meets a neighbour on its line,
    // by where the layout put them; no limit for a label made in code.
    int Room() const;
    // Font(), or smaller where the caption would meet a neighbour.
    TFont FittedFont(const TTextMetrics& metrics) const;
    // The rectangle the layout gave it, before it sized itself.
    TRect Designed() const { return designed_ ? *designed_ : BoundsRect(); }

    TAlignment alignment_ = TAlignment::LeftJustify;
    bool autoSize_ = true;
    std::optional<TRect> designed_;
};
