// Forms: their lifetime, their published names, and closing.
#include "Form.h"

#include "Application.h"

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
    if (TAccessibility* accessibility = Accessibility())
        accessibility->FormDestroyed(*this);
    // What the window sent as it went is gone with it.
    TNativeWindow* gone = window_.get();
    window_.reset();
    application_.Queue().Forget(gone);
}

const TTextMetrics* TForm::TextMetrics() const
{
    return application_.Platform();
}

TAccessibility* TForm::Accessibility() const
{
    return application_.Accessibility();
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
