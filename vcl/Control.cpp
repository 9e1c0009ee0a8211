// Parent links, bounds, painting order and hit testing for every control.
#include "Control.h"

#include "Form.h"

#include <algorithm>
#include <cmath>
#include <utility>

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl()
{
    if (TForm* form = Form())
        form->ControlDying(this);
    if (clicking_ == this)
        clicking_ = nullptr;
    SetDescribedBy(nullptr);
    for (TControl* described : describes_)
        described->describedBy_ = nullptr;
    for (TControl* child : controls_)
        child->parent_ = nullptr;
    LeaveParent();
}

void TControl::LeaveParent()
{
    if (!parent_)
        return;
    Invalidate(); // what lay beneath shows again
    auto& siblings = parent_->controls_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
}

void TControl::SetParent(TControl* parent)
{
    if (parent == parent_)
        return;
    for (TControl* p = parent; p; p = p->parent_)
        if (p == this)
            throw Exception("a control cannot be its own parent");
    LeaveParent();
    parent_ = parent;
    if (parent_) {
        parent_->controls_.push_back(this);
        if (parentFont_)
            font_ = parent_->font_;
    }
    Invalidate();
}

TForm* TControl::Form()
{
    return parent_ ? parent_->Form() : nullptr;
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    if (left == left_ && top == top_ && width == width_ && height == height_)
        return;
    // A form's place is on the screen: moving it shows nothing new inside it.
    bool repaint = parent_ || width != width_ || height != height_;
    if (repaint)
        Invalidate(); // where it was
    left_ = left;
    top_ = top;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    if (repaint)
        Invalidate();
}

TPoint TControl::FormOrigin() const
{
    TPoint origin;
    for (const TControl* c = this; c->parent_; c = c->parent_) {
        origin.X += c->left_;
        origin.Y += c->top_;
    }
    return origin;
}

TRect TControl::FormRect() const
{
    TPoint o = FormOrigin();
    return {o.X, o.Y, o.X + width_, o.Y + height_};
}

void TControl::SetCaption(const std::string& caption)
{
    if (caption == caption_)
        return;
    ChangeNamed([&] {
        caption_ = caption;
        CaptionChanged();
    });
}

void TControl::SetHint(const std::string& hint)
{
    ChangeNamed([&] { hint_ = hint; });
}

void TControl::SetColor(TColor color)
{
    color_ = color;
    Invalidate();
}

void TControl::SetFont(const TFont& font)
{
    font_ = font;
    parentFont_ = false;
    for (TControl* child : controls_)
        if (child->parentFont_) {
            child->SetFont(font);
            child->parentFont_ = true;
        }
    Invalidate();
}

void TControl::SetVisible(bool v)
{
    if (v == visible_)
        return;
    visible_ = v;
    Invalidate();
    if (!v)
        InputLost();
    VisibleChanged();
    if (TAccessibility* accessibility = Accessibility())
        accessibility->StateChanged(*this);
}

void TControl::SetEnabled(bool v)
{
    if (v == enabled_)
        return;
    enabled_ = v;
    Invalidate();
    if (!v)
        InputLost();
    if (TAccessibility* accessibility = Accessibility())
        accessibility->StateChanged(*this);
}

void TControl::InputLost()
{
    CancelMode();
    if (TForm* form = Form())
        form->InputStateChanged();
}

bool TControl::AcceptsInput() const
{
    // The form's own state is the application's business (modal loops).
    for (const TControl* c = this; c->parent_; c = c->parent_)
        if (!c->visible_ || !c->enabled_)
            return false;
    return true;
}

void TControl::SetAlign(TAlign align)
{
    align_ = align;
    if (!parent_ || align == TAlign::Unaligned)
        return;
    int pw = parent_->width_, ph = parent_->height_;
    switch (align) {
    case TAlign::Top: SetBounds(0, 0, pw, height_); break;
    case TAlign::Bottom: SetBounds(0, ph - height_, pw, height_); break;
    case TAlign::Client: SetBounds(0, 0, pw, ph); break;
    case TAlign::Unaligned: break;
    }
}

void TControl::Invalidate()
{
    if (TForm* form = Form())
        form->Damage(FormRect());
}

void TControl::InvalidateLook()
{
    if (TForm* form = Form())
        form->LookPending(this);
}

void TControl::PaintTree(TPainter& painter, const TRect& damage)
{
    TPoint saved = painter.Origin();
    TRect here = damage.Intersect(ClientRect().Offset(saved.X, saved.Y));
    auto hidden = [&] {
        for (const TControl* child : controls_) {
            TRect r = child->BoundsRect().Offset(saved.X, saved.Y);
            if (child->visible_ && child->Opaque() && r.Intersect(here) == here)
                return true;
        }
        return false;
    };
    if (!hidden())
        Paint(painter);
    for (TControl* child : controls_) {
        if (!child->visible_)
            continue;
        TRect r = child->BoundsRect().Offset(saved.X, saved.Y);
        TRect inside = r.Intersect(damage);
        if (inside.IsEmpty())
            continue;
        // A control draws within its bounds: a caption too long for its
        // room is cut there, not drawn over its neighbour.
        painter.SetOrigin({r.Left, r.Top});
        painter.SetClip(inside);
        child->PaintTree(painter, inside);
        painter.SetClip(damage);
    }
    painter.SetOrigin(saved);
}

TControl* TControl::ControlAt(int x, int y)
{
    // The last child painted is the one on top.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* child = *it;
        if (child->visible_ && child->BoundsRect().Contains(x, y))
            return child->ControlAt(x - child->left_, y - child->top_);
    }
    return this;
}

bool TControl::Focused()
{
    TForm* form = Form();
    return form && form->ActiveControl() == this;
}

int TControl::Scaled(int v, int num, int den)
{
    return static_cast<int>(std::llround(static_cast<double>(v) * num / den));
}

const TControl::TDesign& TControl::Design()
{
    if (!design_)
        design_ = TDesign{BoundsRect(), font_.Height};
    return *design_;
}

void TControl::KeepDesign()
{
    design_.reset();
    Design();
    for (TControl* child : controls_)
        child->KeepDesign();
}

void TControl::Scale(int num, int den)
{
    const TDesign& d = Design();
    SetBounds(Scaled(d.Bounds.Left, num, den), Scaled(d.Bounds.Top, num, den), Scaled(d.Bounds.Width(), num, den),
              Scaled(d.Bounds.Height(), num, den));
    font_.Height = Scaled(d.FontHeight, num, den);
    // Aligned to its parent, scaled before it, as the layout's were at start.
    if (align_ != TAlign::Unaligned)
        SetAlign(align_);
}

void TControl::ScaleBy(int num, int den)
{
    // Two passes: a control that measures itself against its neighbours
    // must find them scaled already.
    ScaleTree(num, den);
    RescaledTree();
}

void TControl::ScaleTree(int num, int den)
{
    Scale(num, den);
    for (TControl* child : controls_)
        child->ScaleTree(num, den);
}

void TControl::RescaledTree()
{
    Rescaled();
    for (TControl* child : controls_)
        child->RescaledTree();
}

void TControl::Click()
{
    struct Restore {
        TControl* outer;
        ~Restore() { clicking_ = outer; }
    } restore{std::exchange(clicking_, this)};
    if (OnClick)
        OnClick(this);
}

std::string TControl::AccessibleDescription() const
{
    if (describedBy_)
        return describedBy_->AccessibleName();
    return hint_ != AccessibleName() ? hint_ : std::string();
}

void TControl::SetDescribedBy(TControl* label)
{
    if (describedBy_)
        std::erase(describedBy_->describes_, this);
    describedBy_ = label;
    if (label)
        label->describes_.push_back(this);
}

void TControl::NamedAnew(TAccessibility* accessibility, const std::string& old, const std::string& oldDescription)
{
    TControl* newly = nullptr;
    if (clicking_ && clicking_ != this && clicking_->describedBy_ != this && AccessibleRole() == TAccessibleRole::Label
        && clicking_->Form() == Form()) {
        clicking_->SetDescribedBy(this);
        newly = clicking_;
    }
    if (!accessibility)
        return;
    bool renamed = AccessibleName() != old;
    if (renamed)
        accessibility->NameChanged(*this, old);
    if (AccessibleDescription() != oldDescription)
        accessibility->DescriptionChanged(*this);
    for (TControl* described : describes_)
        if (renamed || described == newly)
            accessibility->DescriptionChanged(*described);
}

const TTextMetrics* TControl::Metrics()
{
    TForm* form = Form();
    return form ? form->TextMetrics() : nullptr;
}

TAccessibility* TControl::Accessibility()
{
    TForm* form = Form();
    return form ? form->Accessibility() : nullptr;
}

namespace {

// Controls placed on a parent, as opposed to the form itself.
template <void (*Apply)(TForm&, TControl&, const TLayoutValue&)>
bool SetPlaced(TForm& form, TControl& target, const TLayoutValue& v)
{
    if (dynamic_cast<TForm*>(&target))
        return false;
    Apply(form, target, v);
    return true;
}

#define PLACED_PROPERTY(name, body) \
    TLayoutProperty{name, SetPlaced<+[](TForm& form, TControl& c, const TLayoutValue& v) { (void)form; body; }>}

constexpr TLayoutProperty properties[] = {
    VCL_LAYOUT_PROPERTY(TControl, "Left", c.SetLeft(LayoutCoordinate(v))),
    VCL_LAYOUT_PROPERTY(TControl, "Top", c.SetTop(LayoutCoordinate(v))),
    VCL_LAYOUT_PROPERTY(TControl, "Caption", c.SetCaption(LayoutString(v))),
    VCL_LAYOUT_PROPERTY(TControl, "Hint", c.SetHint(LayoutString(v))),
    VCL_LAYOUT_PROPERTY(TControl, "Color", c.SetColor(LayoutColor(v))),
    VCL_LAYOUT_PROPERTY(TControl, "Visible", c.SetVisible(LayoutBool(v))),
    VCL_LAYOUT_PROPERTY(TControl, "Enabled", c.SetEnabled(LayoutBool(v))),
    VCL_LAYOUT_PROPERTY(TControl, "ParentFont", c.SetParentFont(LayoutBool(v))),
    VCL_LAYOUT_PROPERTY(TControl, "Font.Name", TFont f = c.Font(); f.Name = LayoutString(v); c.SetFont(f)),
    VCL_LAYOUT_PROPERTY(TControl, "Font.Height",
                        TFont f = c.Font(); f.Height = LayoutInteger(v, -1000, 1000); c.SetFont(f)),
    VCL_LAYOUT_PROPERTY(TControl, "Font.Color", TFont f = c.Font(); f.Color = LayoutColor(v); c.SetFont(f)),
    PLACED_PROPERTY("Width", c.SetWidth(LayoutSize(v))),
    PLACED_PROPERTY("Height", c.SetHeight(LayoutSize(v))),
    PLACED_PROPERTY("TabOrder", c.SetTabOrder(LayoutInteger(v, 0, 1000))),
    PLACED_PROPERTY("TabStop", c.SetTabStop(LayoutBool(v))),
    PLACED_PROPERTY("OnClick", c.OnClick = LayoutHandler(form, v)),
    PLACED_PROPERTY("Align", c.SetAlign(LayoutEnum<TAlign>(v, {{"alNone", TAlign::Unaligned}, {"alTop", TAlign::Top},
                                                              {"alBottom", TAlign::Bottom},
                                                              {"alClient", TAlign::Client}}))),
};

} // namespace

TLayoutProperties TControl::LayoutProperties()
{
    return properties;
}
