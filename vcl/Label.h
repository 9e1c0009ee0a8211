// Static text that sizes itself to its caption.
#pragma once

#include "Control.h"

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner) : TControl(owner) {}

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment v);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    void Loaded() override;

protected:
    void Paint(TPainter& painter) override;
    void CaptionChanged() override;

private:
    // Fits the bounds to the caption; a right-justified label keeps its right edge.
    void AdjustSize();

    TAlignment alignment_ = TAlignment::LeftJustify;
    bool autoSize_ = true;
};
