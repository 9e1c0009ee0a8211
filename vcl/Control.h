// Controls: components with a parent, bounds, a caption and a look.
#pragma once

#include "Accessibility.h"
#include "Component.h"
#include "Painter.h"
#include "EventQueue.h"
#include "LayoutProperty.h"

#include <optional>
#include <vector>

class TForm;

// Keeps a control against an edge of its parent's client area.
enum class TAlign { Unaligned, Top, Bottom, Client };

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TControl* Parent() const { return parent_; }
    void SetParent(TControl* parent);
    const std::vector<TControl*>& Controls() const { return controls_; }
    // The form this control sits on, or nullptr while it has none.
    virtual TForm* Form();

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    TRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
    TRect ClientRect() const { return {0, 0, width_, height_}; }
    virtual void SetBounds(int left, int top, int width, int height);
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    // This control's top-left corner in its form's client area.
    TPoint FormOrigin() const;
    // This control's rectangle in its form's client area.
    TRect FormRect() const;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool v) { parentFont_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int v) { tabOrder_ = v; }
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool v) { tabStop_ = v; }

    // A short description of what the control shows (for a control without a caption).
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    // How assistive technologies know this control.
    virtual TAccessibleRole AccessibleRole() const { return TAccessibleRole::Unknown; }
    // What a layout may set on every control (the form too), and on those placed on a parent.
    static TLayoutProperties LayoutProperties();
    virtual std::string AccessibleName() const { return caption_; }
    // What tells more of it: the text of the label its clicks change (the
    // count a press makes, heard where the focus is), else its hint where
    // that is not its name.
    std::string AccessibleDescription() const;
    // That label; nullptr before a click of it has changed one.
    TControl* DescribedBy() const { return describedBy_; }
    // The controls whose clicks change this label's text.
    const std::vector<TControl*>& Describes() const { return describes_; }

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);

    TNotifyEvent OnClick;

    // Marks the control's rectangle for repainting; the painting happens later, once.
    void Invalidate();
    // Marks a change of look that may undo itself before the next paint (a
    // button pressed and released at once): LookChanged decides then.
    void InvalidateLook();
    virtual bool LookChanged() const { return true; }
    // Paints this control, unless an opaque child hides all of damage here,
    // and then those of its children that meet damage, each at its own origin.
    // damage is in the form's coordinates.
    void PaintTree(TPainter& painter, const TRect& damage);
    // True when Paint covers every pixel: what lies beneath need not be painted.
    virtual bool Opaque() const { return false; }
    // The child at (x, y) in this control's coordinates, deepest first.
    TControl* ControlAt(int x, int y);
    bool Focused();
    // True when this control and every parent below the form are enabled and visible.
    bool AcceptsInput() const;

    // Input, in this control's own coordinates.
    virtual void MouseDown(int, int) {}
    virtual void MouseMove(int, int) {}
    virtual void MouseUp(int, int) {}
    // repeat: sent by the key's autorepeat while it is held.
    virtual void KeyDown(TKey, bool /*repeat*/) {}
    virtual void KeyUp(TKey) {}
    // Drops a half-made gesture (a key or button held down) without acting on it.
    virtual void CancelMode() {}
    virtual bool CanFocus() const { return tabStop_ && AcceptsInput(); }
    virtual void FocusChanged() { Invalidate(); }

    // While loading, the layout description is still setting properties.
    bool Loading() const { return loading_; }
    void SetLoading(bool v) { loading_ = v; }
    // Runs once the layout description has set every property.
    virtual void Loaded() { loading_ = false; }
    // Takes each control's place, size and font as they are now, this
    // control's and its children's, for the design every scaling starts from.
    void KeepDesign();
    // Scales position, size and font to num / den of the design, this
    // control's and its children's (layouts made at another resolution, a
    // window moved to a screen of another); then each fits itself to the
    // new sizes. From the design each time, never from the last scaling:
    // its rounding, or a size the system clamped, is not kept.
    void ScaleBy(int num, int den);
    // Runs OnClick with this control as the sender.
    virtual void Click();

protected:
    // v scaled by num / den, rounded as every place and size is.
    static int Scaled(int v, int num, int den);
    // Scales this control's own places, size and font from its design.
    virtual void Scale(int num, int den);
    // The whole tree is scaled: a control that sizes itself by its
    // neighbours measures again.
    virtual void Rescaled() {}
    virtual void Paint(TPainter&) {}
    virtual void CaptionChanged() { Invalidate(); }
    virtual void VisibleChanged() {}
    const TTextMetrics* Metrics();
    // The accessibility bridge to tell of changes, when one runs.
    TAccessibility* Accessibility();
    // Makes change, and tells the bridge if it changed what AccessibleName or
    // AccessibleDescription gives.
    template <class Change> void ChangeNamed(Change change)
    {
        TAccessibility* accessibility = Accessibility();
        std::string old = accessibility ? AccessibleName() : std::string();
        std::string oldDescription = accessibility ? AccessibleDescription() : std::string();
        change();
        NamedAnew(accessibility, old, oldDescription);
    }

private:
    // Tells the bridge of a new name or description, and of the descriptions
    // the name is; a label changed by a click comes to describe the control
    // clicked.
    void NamedAnew(TAccessibility* accessibility, const std::string& old, const std::string& oldDescription);
    void SetDescribedBy(TControl* label);
    void LeaveParent();
    void ScaleTree(int num, int den);
    struct TDesign {
        TRect Bounds;
        int FontHeight;
    };
    // As the layout made it, at its resolution; taken when first needed
    // where no layout gave one (a control made in code).
    const TDesign& Design();
    void RescaledTree();
    // Disabled or hidden: no gesture goes on, and focus moves on if it must.
    void InputLost();

    TControl* parent_ = nullptr;
    std::vector<TControl*> controls_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::optional<TDesign> design_;
    std::string caption_;
    std::string hint_;
    TControl* describedBy_ = nullptr;
    std::vector<TControl*> describes_;
    // The control whose Click runs now, for a label its handler changes.
    static inline TControl* clicking_ = nullptr;
    TColor color_ = clBtnFace;
    TFont font_;
    bool parentFont_ = true;
    bool visible_ = true;
    bool enabled_ = true;
    int tabOrder_ = 0;
    bool tabStop_ = false;
    TAlign align_ = TAlign::Unaligned;
    bool loading_ = false;
};
