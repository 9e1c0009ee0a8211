// Form windows, input routing, focus order and painting.
#include "Form.h"

#include "Application.h"
#include "LayoutReader.h"

#include <algorithm>

namespace {

TApplication& ApplicationOf(TComponent* owner)
{
    auto* application = dynamic_cast<TApplication*>(owner);
    if (!application)
        throw Exception("a form needs the application as its owner");
    return *application;
}

} // namespace

TForm::TForm(TComponent* owner) : TControl(owner), application_(ApplicationOf(owner))
{
    SetParentFont(false);
    SetVisible(false); // until shown
}

TForm::~TForm()
{
    // The controls ask their form to forget them as they die: let them while
    // this is still a form.
    DestroyComponents();
    if (TAccessibility* accessibility = application_.Accessibility())
        accessibility->FormDestroyed(*this);
    window_.reset();
}

const TTextMetrics* TForm::TextMetrics() const
{
    return application_.Platform();
}

void TForm::Loaded()
{
    TControl::Loaded();
    if (Visible()) // the layout asked for it: shown once it is whole
        VisibleChanged();
}

void TForm::VisibleChanged()
{
    if (Loading())
        return;
    TAccessibility* accessibility = application_.Accessibility();
    if (!Visible()) {
        if (window_)
            window_->Hide();
        if (accessibility)
            accessibility->FormHidden(*this);
        return;
    }
    if (!window_) {
        PlaceOnScreen();
        window_ = application_.RequirePlatform().CreateWindow(*this);
    }
    window_->Show();
    Invalidate();
    if (accessibility)
        accessibility->FormShown(*this);
    if (!ActiveControl())
        SetActiveControl(NextFocusable(nullptr, false));
}

void TForm::PlaceOnScreen()
{
    TRect work = application_.RequirePlatform().WorkArea();
    TForm* main = application_.MainForm();
    int left = Left(), top = Top();
    if (position_ != TFormPosition::Designed) {
        TRect over = position_ == TFormPosition::MainFormCenter && main && main != this ? main->BoundsRect() : work;
        left = over.Left + (over.Width() - Width()) / 2;
        top = over.Top + (over.Height() - Height()) / 2;
    }
    // Where the window would not be whole on screen (a layout scaled up on a
    // small screen), it moves just enough; its top-left corner stays in view.
    left = std::max(std::min(left, work.Right - Width()), work.Left);
    top = std::max(std::min(top, work.Bottom - Height()), work.Top);
    SetBounds(left, top, Width(), Height());
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    if (left == Left() && top == Top() && width == Width() && height == Height())
        return;
    TControl::SetBounds(left, top, width, height);
    if (window_ && !configuring_)
        window_->SetBounds(BoundsRect());
}

void TForm::CaptionChanged()
{
    if (window_)
        window_->SetCaption(Caption());
}

void TForm::Close()
{
    if (application_.ModalForm() == this)
        ModalResult = TModalResult::Cancel;
    else if (application_.MainForm() == this)
        application_.Terminate();
    else
        Hide();
}

void TForm::AfterConstruction()
{
    if (created_)
        return;
    created_ = true;
    if (!oldCreateOrder_ && OnCreate)
        OnCreate(this);
}

void TForm::LoadLayout(std::string_view text)
{
    ReadLayout(*this, text);
    if (oldCreateOrder_ && OnCreate)
        OnCreate(this);
}

TComponent* TForm::FindComponent(std::string_view name) const
{
    for (TComponent* c : Components())
        if (c->Name() == name)
            return c;
    return nullptr;
}

void TForm::BindMember(std::string_view name, TComponent* component)
{
    auto it = members_.find(name);
    if (it == members_.end())
        throw Exception(std::string(ClassName()) + " has no member " + std::string(name));
    it->second.Bind(component);
    it->second.Bound = true;
}

std::string TForm::UnboundMember() const
{
    for (const auto& [name, member] : members_)
        if (!member.Bound)
            return name;
    return {};
}

const TNotifyEvent* TForm::FindHandler(std::string_view name) const
{
    auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
}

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
    if (TAccessibility* accessibility = application_.Accessibility())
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
        if (TAccessibility* accessibility = application_.Accessibility())
            accessibility->BoundsChanged(*this);
        break;
    case TEvent::Kind::DpiChanged:
        // The layout is scaled as it is for a screen of that resolution at
        // start, and the window keeps where the platform put it. The window
        // is told once, at the end: scaling alone would first send it to the
        // scaled designed place, a jump there and back whose late report
        // from a window manager could leave the form believing it stood there.
        configuring_ = true;
        if (event.PixelsPerInch != pixelsPerInch_ && event.PixelsPerInch > 0) {
            ScaleBy(event.PixelsPerInch, pixelsPerInch_);
            pixelsPerInch_ = event.PixelsPerInch;
        }
        SetBounds(event.X, event.Y, Width(), Height());
        configuring_ = false;
        if (window_)
            window_->SetBounds(BoundsRect());
        if (TAccessibility* accessibility = application_.Accessibility())
            accessibility->BoundsChanged(*this);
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
    if (TAccessibility* accessibility = application_.Accessibility())
        accessibility->ControlDestroyed(*control);
}

void TForm::LookPending(TControl* control)
{
    if (std::find(lookPending_.begin(), lookPending_.end(), control) == lookPending_.end())
        lookPending_.push_back(control);
}

void TForm::PaintIfDamaged()
{
    if (!Showing())
        return;
    for (TControl* c : lookPending_)
        if (c->LookChanged())
            c->Invalidate();
    lookPending_.clear();
    if (damage_.Empty())
        return;
    TRegion damage = std::move(damage_);
    damage_.Clear();
    TPainter& painter = window_->BeginPaint();
    painter.SetOrigin({0, 0});
    // A rectangle at a time, so that what an opaque control hides there is skipped.
    for (const TRect& r : damage.Rects()) {
        painter.SetClip(r);
        PaintTree(painter, r);
        window_->Present(r);
    }
    window_->EndPaint();
}

void TForm::Paint(TPainter& painter)
{
    painter.FillRect(ClientRect(), Color());
}
