// The bridge's bookkeeping, and the WinEvents it raises as the layer changes.
#include "MsaaBridge.h"

#include "MsaaClient.h"
#include "OleAccess.h"

#include "Application.h"
#include "Form.h"
#include "Win32Window.h"

#include <algorithm>

std::unique_ptr<TAccessibility> CreateAccessibility(TApplication& application)
{
    auto* platform = dynamic_cast<Win32Platform*>(application.Platform());
    if (!platform)
        return nullptr;
    return std::make_unique<TMsaaBridge>(application, *platform);
}

TMsaaBridge::TMsaaBridge(TApplication& application, Win32Platform& platform)
    : application_(application), platform_(platform)
{
    // Costs nothing until a client asks: OLE is loaded then.
    platform_.SetObjectServer(this);
}

TMsaaBridge::~TMsaaBridge()
{
    platform_.SetObjectServer(nullptr);
    for (auto& [form, client] : clients_) {
        client->Forget();
        client->Release();
    }
}

LRESULT TMsaaBridge::ServeObject(Win32Window& window, WPARAM w, LPARAM l)
{
    if (static_cast<LONG>(l) != OBJID_CLIENT)
        return 0;
    TForm* form = nullptr;
    for (TComponent* c : application_.Components())
        if (auto* f = dynamic_cast<TForm*>(c); f && f->Window() == &window)
            form = f;
    const TOleAccess* ole = form ? TOleAccess::Get() : nullptr;
    if (!ole)
        return 0;
    TMsaaClient*& client = clients_[form];
    if (!client)
        client = new TMsaaClient(*this, *form, window.Handle());
    LRESULT result = ole->LresultFromObject(IID_IAccessible, w, client);
    return FAILED(result) ? 0 : result;
}

std::vector<TControl*> TMsaaBridge::ControlsOf(TForm& form)
{
    std::vector<TControl*> controls;
    auto add = [&](auto& self, TControl& parent) -> void {
        for (TControl* c : parent.Controls()) {
            controls.push_back(c);
            self(self, *c);
        }
    };
    add(add, form);
    return controls;
}

long TMsaaBridge::ChildIdOf(TControl& control)
{
    TForm* form = control.Form();
    if (!form || form == &control)
        return CHILDID_SELF;
    std::vector<TControl*> controls = ControlsOf(*form);
    auto it = std::find(controls.begin(), controls.end(), &control);
    return it == controls.end() ? CHILDID_SELF : static_cast<long>(it - controls.begin()) + 1;
}

HWND TMsaaBridge::WindowOf(TForm& form) const
{
    auto* window = platform_.Windows().Of(form.Window());
    return window ? window->Handle() : nullptr;
}

namespace {

// EVENT_OBJECT_LIVEREGIONCHANGED, which the headers give only to programs
// built for Windows 8 on; older systems ignore it.
constexpr DWORD LiveRegionChanged = 0x8019;

} // namespace

void TMsaaBridge::Tell(DWORD event, TControl& control)
{
    TForm* form = control.Form();
    if (HWND window = form ? WindowOf(*form) : nullptr)
        NotifyWinEvent(event, window, OBJID_CLIENT, ChildIdOf(control));
}

void TMsaaBridge::FormShown(TForm& form)
{
    // The window's own show the system tells; what kind of window it is, the bridge.
    switch (form.AccessibleRole()) {
    case TAccessibleRole::Alert: Tell(EVENT_SYSTEM_ALERT, form); [[fallthrough]];
    case TAccessibleRole::Dialog: Tell(EVENT_SYSTEM_DIALOGSTART, form); break;
    default: break;
    }
    if (TControl* focused = form.ActiveControl())
        FocusChanged(form, nullptr, focused);
}

void TMsaaBridge::FormHidden(TForm& form)
{
    if (form.AccessibleRole() == TAccessibleRole::Alert || form.AccessibleRole() == TAccessibleRole::Dialog)
        Tell(EVENT_SYSTEM_DIALOGEND, form);
    // The form under it has the user's attention again: a modal box closed.
    if (TForm* active = application_.ActiveForm(); active && active != &form && active->Showing())
        FocusChanged(*active, nullptr, active->ActiveControl());
}

void TMsaaBridge::FormDestroyed(TForm& form)
{
    auto it = clients_.find(&form);
    if (it == clients_.end())
        return;
    it->second->Forget();
    it->second->Release();
    clients_.erase(it);
}

void TMsaaBridge::NameChanged(TControl& control, const std::string&)
{
    Tell(EVENT_OBJECT_NAMECHANGE, control);
    // A label's text is a polite live region (the count after a press).
    if (control.AccessibleRole() == TAccessibleRole::Label)
        Tell(LiveRegionChanged, control);
}

void TMsaaBridge::DescriptionChanged(TControl& control)
{
    Tell(EVENT_OBJECT_DESCRIPTIONCHANGE, control);
}

void TMsaaBridge::StateChanged(TControl& control)
{
    if (!control.Parent())
        return; // a form's showing and hiding the system tells
    Tell(control.Visible() ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, control);
    Tell(EVENT_OBJECT_STATECHANGE, control);
}

void TMsaaBridge::FocusChanged(TForm& form, TControl*, TControl* focused)
{
    if (form.Showing())
        Tell(EVENT_OBJECT_FOCUS, focused ? *focused : form);
}

void TMsaaBridge::BoundsChanged(TForm& form)
{
    Tell(EVENT_OBJECT_LOCATIONCHANGE, form);
}
