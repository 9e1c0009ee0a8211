// Input: the focus and its tab order, and routing events to controls.
#include "Form.h"

#include <algorithm>

void TForm::SetActiveControl(TControl* control)
{
    if (control == activeControl_)
        return;
    TControl* old = activeControl_;
    activeControl_ = control;
    if (old) {
        old->CancelMode(); // a key held on it clicks nothing now
        old->FocusChanged();
    }
    if (control)
        control->FocusChanged();
    if (TAccessibility* accessibility = Accessibility())
        accessibility->FocusChanged(*this, old, control);
}

std::vector<TControl*> TForm::TabOrderList()
{
    std::vector<TControl*> order;
    std::function<void(TControl*)> visit = [&](TControl* parent) {
        std::vector<TControl*> children = parent->Controls();
        std::stable_sort(children.begin(), children.end(),
                         [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
        for (TControl* c : children) {
            if (c->TabStop())
                order.push_back(c);
            visit(c);
        }
    };
    visit(this);
    return order;
}

TControl* TForm::NextFocusable(TControl* from, bool backwards)
{
    auto order = TabOrderList();
    std::ptrdiff_t n = static_cast<std::ptrdiff_t>(order.size());
    auto at = std::find(order.begin(), order.end(), from);
    std::ptrdiff_t i = at == order.end() ? (backwards ? 0 : -1) : at - order.begin();
    for (std::ptrdiff_t step = 0; step < n; ++step) {
        i = ((i + (backwards ? -1 : 1)) % n + n) % n;
        TControl* c = order[static_cast<std::size_t>(i)];
        if (c->CanFocus())
            return c;
    }
    return nullptr;
}

void TForm::SelectNext(bool backwards)
{
    if (TControl* next = NextFocusable(activeControl_, backwards))
        SetActiveControl(next);
}

void TForm::InputStateChanged()
{
    if (capture_ && !capture_->AcceptsInput()) {
        capture_->CancelMode();
        capture_ = nullptr;
    }
    if (activeControl_ && !activeControl_->CanFocus())
        SetActiveControl(NextFocusable(activeControl_, false));
}

TControl* TForm::Target(TControl* control) const
{
    return control != this && control->AcceptsInput() ? control : nullptr;
}

void TForm::HandleEvent(const TEvent& event)
{
    auto local = [&](TControl* c) {
        TPoint o = c->FormOrigin();
        return TPoint{event.X - o.X, event.Y - o.Y};
    };
    switch (event.Type) {
    case TEvent::Kind::MouseDown:
        if (TControl* target = Target(ControlAt(event.X, event.Y))) {
            if (target->CanFocus())
                SetActiveControl(target);
            capture_ = target;
            TPoint p = local(target);
            target->MouseDown(p.X, p.Y);
        }
        break;
    case TEvent::Kind::MouseMove:
        if (capture_) {
            TPoint p = local(capture_);
            capture_->MouseMove(p.X, p.Y);
        }
        break;
    case TEvent::Kind::MouseUp:
        if (TControl* target = capture_) {
            capture_ = nullptr;
            TPoint p = local(target);
            target->MouseUp(p.X, p.Y);
        }
        break;
    case TEvent::Kind::KeyDown:
        if (event.Key == TKey::Tab) {
            SelectNext(event.Shift);
            break;
        }
        if (activeControl_ && activeControl_->AcceptsInput())
            activeControl_->KeyDown(event.Key, event.Repeat);
        FormKeyDown(event.Key);
        break;
    case TEvent::Kind::KeyUp:
        if (activeControl_ && activeControl_->AcceptsInput())
            activeControl_->KeyUp(event.Key);
        break;
    case TEvent::Kind::Activate:
        // A screen reader learns where the focus is in the window it came back to.
        if (TAccessibility* accessibility = Accessibility())
            accessibility->FocusChanged(*this, nullptr, activeControl_);
        break;
    case TEvent::Kind::Deactivate:
        // Whatever was held down is released somewhere we will not hear of.
        if (capture_)
            capture_->CancelMode();
        capture_ = nullptr;
        if (activeControl_)
            activeControl_->CancelMode();
        break;
    case TEvent::Kind::Configured:
        configuring_ = true;
        SetBounds(event.X, event.Y, event.Width, event.Height);
        configuring_ = false;
        if (TAccessibility* accessibility = Accessibility())
            accessibility->BoundsChanged(*this);
        break;
    case TEvent::Kind::DpiChanged:
        // The layout is scaled from its design as it is for a screen of that
        // resolution at start, and the window keeps where the platform put
        // it; a resolution no screen has is not scaled to. The window is told
        // once, at the end: scaling alone would first send it to the scaled
        // designed place, a jump there and back whose late report from a
        // window manager could leave the form believing it stood there.
        if (event.PixelsPerInch < MinPixelsPerInch || event.PixelsPerInch > MaxPixelsPerInch)
            break;
        configuring_ = true;
        if (event.PixelsPerInch != pixelsPerInch_) {
            int width = Width(), height = Height();
            if (!designPixelsPerInch_)
                KeepDesign();
            ScaleBy(event.PixelsPerInch, designPixelsPerInch_);
            // A size the user gave a sizeable form is theirs to keep, scaled.
            if (borderStyle_ == TBorderStyle::Sizeable)
                SetBounds(Left(), Top(), Scaled(width, event.PixelsPerInch, pixelsPerInch_),
                          Scaled(height, event.PixelsPerInch, pixelsPerInch_));
            pixelsPerInch_ = event.PixelsPerInch;
        }
        SetBounds(event.X, event.Y, Width(), Height());
        configuring_ = false;
        if (window_)
            window_->Update(Description());
        if (TAccessibility* accessibility = Accessibility())
            accessibility->BoundsChanged(*this);
        break;
    case TEvent::Kind::LookChanged:
        Invalidate();
        break;
    case TEvent::Kind::Close:
    case TEvent::Kind::Destroyed: // gone from outside: as good as closed
        Close();
        break;
    case TEvent::Kind::Call:
        break;
    }
}

void TForm::ControlDying(TControl* control)
{
    lookPending_.erase(std::remove(lookPending_.begin(), lookPending_.end(), control), lookPending_.end());
    if (activeControl_ == control)
        activeControl_ = nullptr;
    if (capture_ == control)
        capture_ = nullptr;
    if (TAccessibility* accessibility = Accessibility())
        accessibility->ControlDestroyed(*control);
}
