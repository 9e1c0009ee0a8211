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
}

TForm::~TForm()
{
    // The controls ask their form to forget them as they die: let them while
    // this is still a form.
    DestroyComponents();
    window_.reset();
}

const TTextMetrics* TForm::TextMetrics() const
{
    return application_.Platform();
}

void TForm::Show()
{
    if (!window_)
        window_ = application_.RequirePlatform().CreateWindow(*this);
    window_->Show();
    showing_ = true;
    Damage();
    if (!activeControl_) {
        auto order = TabOrderList();
        if (!order.empty())
            SetActiveControl(order.front());
    }
}

void TForm::Hide()
{
    if (window_)
        window_->Hide();
    showing_ = false;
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
    it->second(component);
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
    if (old)
        old->FocusChanged();
    if (control)
        control->FocusChanged();
}

std::vector<TControl*> TForm::TabOrderList()
{
    std::vector<TControl*> order;
    std::function<void(TControl*)> visit = [&](TControl* parent) {
        std::vector<TControl*> children = parent->Controls();
        std::stable_sort(children.begin(), children.end(),
                         [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
        for (TControl* c : children) {
            if (!c->Visible() || !c->Enabled())
                continue;
            if (c->CanFocus())
                order.push_back(c);
            visit(c);
        }
    };
    visit(this);
    return order;
}

void TForm::SelectNext(bool backwards)
{
    auto order = TabOrderList();
    if (order.empty())
        return;
    auto at = std::find(order.begin(), order.end(), activeControl_);
    std::ptrdiff_t n = static_cast<std::ptrdiff_t>(order.size());
    std::ptrdiff_t i = at == order.end() ? (backwards ? 0 : -1) : at - order.begin();
    i = ((i + (backwards ? -1 : 1)) % n + n) % n;
    SetActiveControl(order[static_cast<std::size_t>(i)]);
}

TControl* TForm::Target(TControl* control) const
{
    return control != this && control->Enabled() ? control : nullptr;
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
        if (activeControl_)
            activeControl_->KeyDown(event.Key);
        FormKeyDown(event.Key);
        break;
    case TEvent::Kind::KeyUp:
        if (activeControl_)
            activeControl_->KeyUp(event.Key);
        break;
    case TEvent::Kind::Close:
        Close();
        break;
    case TEvent::Kind::Call:
        break;
    }
}

void TForm::ControlDying(TControl* control)
{
    if (activeControl_ == control)
        activeControl_ = nullptr;
    if (capture_ == control)
        capture_ = nullptr;
}

void TForm::PaintIfDamaged()
{
    if (!damaged_ || !Showing())
        return;
    damaged_ = false;
    TPainter& painter = window_->BeginPaint();
    painter.SetOrigin({0, 0});
    PaintTree(painter);
    window_->EndPaint();
}

void TForm::Paint(TPainter& painter)
{
    painter.FillRect(ClientRect(), Color());
}
