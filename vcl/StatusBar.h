// A bar along the bottom of a form showing one line of text in a sunken panel.
#pragma once

#include "Control.h"

class TStatusBar : public TControl {
public:
    explicit TStatusBar(TComponent* owner);

    bool SimplePanel() const { return simplePanel_; }
    void SetSimplePanel(bool v);
    const std::string& SimpleText() const { return simpleText_; }
    void SetSimpleText(const std::string& text);
    bool SizeGrip() const { return sizeGrip_; }
    void SetSizeGrip(bool v);
    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::StatusBar; }
    // What a layout may set on it besides what it sets on every control.
    static TLayoutProperties LayoutProperties();
    // What the bar shows.
    std::string AccessibleName() const override { return simplePanel_ ? simpleText_ : Caption(); }

protected:
    void Paint(TPainter& painter) override;
    bool Opaque() const override { return true; }

private:
    bool simplePanel_ = false;
    std::string simpleText_;
    bool sizeGrip_ = true;
};
