// The client object's answers, read from the controls when asked, so that
// it never holds a stale copy. A press runs from the loop, never inside the
// client's call: the handler may open a modal box.
#include "MsaaClient.h"

#include "MsaaBridge.h"
#include "OleAccess.h"

#include "Application.h"
#include "Form.h"

namespace {

BSTR Text(const std::string& text)
{
    std::wstring wide = Utf16(text);
    return TOleAccess::Get()->SysAllocString(wide.c_str());
}

void SetLong(VARIANT* v, long value)
{
    v->vt = VT_I4;
    v->lVal = value;
}

long RoleOf(TAccessibleRole role)
{
    switch (role) {
    case TAccessibleRole::Frame: return ROLE_SYSTEM_CLIENT;
    case TAccessibleRole::Dialog: return ROLE_SYSTEM_DIALOG;
    case TAccessibleRole::Alert: return ROLE_SYSTEM_ALERT;
    case TAccessibleRole::PushButton: return ROLE_SYSTEM_PUSHBUTTON;
    case TAccessibleRole::Label: return ROLE_SYSTEM_STATICTEXT;
    case TAccessibleRole::Panel: return ROLE_SYSTEM_GROUPING;
    case TAccessibleRole::Image: return ROLE_SYSTEM_GRAPHIC;
    case TAccessibleRole::StatusBar: return ROLE_SYSTEM_STATUSBAR;
    case TAccessibleRole::Unknown: break;
    }
    return ROLE_SYSTEM_PANE;
}

// control's rectangle on screen, in the screen's pixels.
TRect ScreenRect(TControl& control)
{
    TForm* form = control.Form();
    return control.FormRect().Offset(form->Left(), form->Top());
}

} // namespace

TMsaaClient::TMsaaClient(TMsaaBridge& bridge, TForm& form, HWND window)
    : bridge_(bridge), form_(&form), window_(window)
{
}

bool TMsaaClient::Resolve(const VARIANT& child, TControl*& control) const
{
    if (!form_ || child.vt != VT_I4)
        return false;
    if (child.lVal == CHILDID_SELF) {
        control = form_;
        return true;
    }
    std::vector<TControl*> controls = TMsaaBridge::ControlsOf(*form_);
    if (child.lVal < 1 || child.lVal > static_cast<long>(controls.size()))
        return false;
    control = controls[static_cast<std::size_t>(child.lVal - 1)];
    return true;
}

template <class Work> void TMsaaClient::Later(long child, Work work)
{
    AddRef();
    bridge_.Application().Post([this, child, work] {
        VARIANT v;
        SetLong(&v, child);
        TControl* control = nullptr;
        if (Resolve(v, control))
            work(*control);
        Release();
    });
}

// --- IUnknown and IDispatch ---------------------------------------------------

HRESULT TMsaaClient::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IAccessible)) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG TMsaaClient::AddRef()
{
    return ++references_; // the UI thread's alone: clients' calls come through its loop
}

ULONG TMsaaClient::Release()
{
    ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT TMsaaClient::GetTypeInfoCount(UINT* count)
{
    if (count)
        *count = 0;
    return count ? S_OK : E_POINTER;
}

HRESULT TMsaaClient::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT TMsaaClient::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT TMsaaClient::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) { return E_NOTIMPL; }

// --- The tree -----------------------------------------------------------------

HRESULT TMsaaClient::get_accParent(IDispatch** parent)
{
    if (!parent)
        return E_POINTER;
    *parent = nullptr;
    if (!form_)
        return E_FAIL;
    // The window's own object, where the system has one.
    const TOleAccess* ole = TOleAccess::Get();
    if (SUCCEEDED(ole->AccessibleObjectFromWindow(window_, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                                  reinterpret_cast<void**>(parent))))
        return S_OK;
    *parent = nullptr;
    return S_FALSE;
}

HRESULT TMsaaClient::get_accChildCount(long* count)
{
    if (!count)
        return E_POINTER;
    *count = form_ ? static_cast<long>(TMsaaBridge::ControlsOf(*form_).size()) : 0;
    return form_ ? S_OK : E_FAIL;
}

HRESULT TMsaaClient::get_accChild(VARIANT child, IDispatch** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    TControl* control = nullptr;
    if (!Resolve(child, control))
        return E_INVALIDARG;
    return S_FALSE; // the controls are simple elements of this object
}

HRESULT TMsaaClient::accNavigate(long direction, VARIANT start, VARIANT* end)
{
    if (!end)
        return E_POINTER;
    end->vt = VT_EMPTY;
    TControl* control = nullptr;
    if (!Resolve(start, control))
        return E_INVALIDARG;
    long count = static_cast<long>(TMsaaBridge::ControlsOf(*form_).size());
    long from = start.lVal, to = 0;
    if (from == CHILDID_SELF) {
        if (direction == NAVDIR_FIRSTCHILD)
            to = 1;
        else if (direction == NAVDIR_LASTCHILD)
            to = count;
    } else if (direction == NAVDIR_NEXT) {
        to = from + 1;
    } else if (direction == NAVDIR_PREVIOUS) {
        to = from - 1;
    }
    if (to < 1 || to > count)
        return S_FALSE;
    SetLong(end, to);
    return S_OK;
}

HRESULT TMsaaClient::accHitTest(long x, long y, VARIANT* child)
{
    if (!child)
        return E_POINTER;
    child->vt = VT_EMPTY;
    if (!form_)
        return E_FAIL;
    TRect client = ScreenRect(*form_);
    if (!client.Contains(x, y))
        return S_FALSE;
    TControl* hit = form_->ControlAt(x - client.Left, y - client.Top);
    SetLong(child, hit ? TMsaaBridge::ChildIdOf(*hit) : CHILDID_SELF);
    return S_OK;
}

HRESULT TMsaaClient::get_accFocus(VARIANT* focus)
{
    if (!focus)
        return E_POINTER;
    focus->vt = VT_EMPTY;
    if (!form_)
        return E_FAIL;
    if (GetFocus() != window_)
        return S_FALSE;
    TControl* active = form_->ActiveControl();
    SetLong(focus, active ? TMsaaBridge::ChildIdOf(*active) : CHILDID_SELF);
    return S_OK;
}

HRESULT TMsaaClient::get_accSelection(VARIANT* selection)
{
    if (!selection)
        return E_POINTER;
    selection->vt = VT_EMPTY;
    return form_ ? S_FALSE : E_FAIL;
}

// --- What each is -------------------------------------------------------------

HRESULT TMsaaClient::get_accName(VARIANT child, BSTR* name)
{
    if (!name)
        return E_POINTER;
    *name = nullptr;
    TControl* control = nullptr;
    if (!Resolve(child, control))
        return E_INVALIDARG;
    *name = Text(control->AccessibleName());
    return S_OK;
}

HRESULT TMsaaClient::get_accValue(VARIANT child, BSTR* value)
{
    if (!value)
        return E_POINTER;
    *value = nullptr;
    TControl* control = nullptr;
    if (!Resolve(child, control))
        return E_INVALIDARG;
    // A status bar's text is its value too, as the system's status bar gives it.
    if (control->AccessibleRole() != TAccessibleRole::StatusBar)
        return S_FALSE;
    *value = Text(control->AccessibleName());
    return S_OK;
}

HRESULT TMsaaClient::get_accDescription(VARIANT child, BSTR* description)
{
    if (!description)
        return E_POINTER;
    *description = nullptr;
    TControl* control = nullptr;
    if (!Resolve(child, control))
        return E_INVALIDARG;
    // The hint, unless it already is the name (an image's).
    if (control->Hint().empty() || control->Hint() == control->AccessibleName())
        return S_FALSE;
    *description = Text(control->Hint());
    return S_OK;
}

HRESULT TMsaaClient::get_accRole(VARIANT child, VARIANT* role)
{
    if (!role)
        return E_POINTER;
    role->vt = VT_EMPTY;
    TControl* control = nullptr;
    if (!Resolve(child, control))
        return E_INVALIDARG;
    SetLong(role, RoleOf(control->AccessibleRole()));
    return S_OK;
}

HRESULT TMsaaClient::get_accState(VARIANT child, VARIANT* state)
{
    if (!state)
        return E_POINTER;
    state->vt = VT_EMPTY;
    TControl* control = nullptr;
    if (!Resolve(child, control))
        return E_INVALIDARG;
    bool enabled = true, visible = form_->Showing();
    for (TControl* c = control; c; c = c->Parent()) {
        enabled = enabled && c->Enabled();
        visible = visible && c->Visible();
    }
    long states = 0;
    if (!enabled)
        states |= STATE_SYSTEM_UNAVAILABLE;
    if (!visible)
        states |= STATE_SYSTEM_INVISIBLE;
    bool focusedWindow = GetFocus() == window_;
    if (control == form_) {
        states |= STATE_SYSTEM_FOCUSABLE;
        if (focusedWindow && !form_->ActiveControl())
            states |= STATE_SYSTEM_FOCUSED;
    } else {
        if (control->TabStop())
            states |= STATE_SYSTEM_FOCUSABLE;
        if (focusedWindow && form_->ActiveControl() == control)
            states |= STATE_SYSTEM_FOCUSED;
        if (control->AccessibleRole() == TAccessibleRole::Label)
            states |= STATE_SYSTEM_READONLY;
    }
    SetLong(state, states);
    return S_OK;
}

HRESULT TMsaaClient::get_accHelp(VARIANT, BSTR* help)
{
    if (help)
        *help = nullptr;
    return help ? S_FALSE : E_POINTER;
}

HRESULT TMsaaClient::get_accHelpTopic(BSTR* file, VARIANT, long* topic)
{
    if (file)
        *file = nullptr;
    if (topic)
        *topic = 0;
    return S_FALSE;
}

HRESULT TMsaaClient::get_accKeyboardShortcut(VARIANT, BSTR* shortcut)
{
    if (shortcut)
        *shortcut = nullptr;
    return shortcut ? S_FALSE : E_POINTER;
}

HRESULT TMsaaClient::accLocation(long* left, long* top, long* width, long* height, VARIANT child)
{
    if (!left || !top || !width || !height)
        return E_POINTER;
    TControl* control = nullptr;
    if (!Resolve(child, control))
        return E_INVALIDARG;
    TRect r = ScreenRect(*control);
    *left = r.Left;
    *top = r.Top;
    *width = r.Width();
    *height = r.Height();
    return S_OK;
}

// --- What a client may do -----------------------------------------------------

HRESULT TMsaaClient::get_accDefaultAction(VARIANT child, BSTR* action)
{
    if (!action)
        return E_POINTER;
    *action = nullptr;
    TControl* control = nullptr;
    if (!Resolve(child, control))
        return E_INVALIDARG;
    if (AccessibleOfferOf(control->AccessibleRole()) != TAccessibleOffer::Action)
        return S_FALSE;
    *action = Text("Press");
    return S_OK;
}

HRESULT TMsaaClient::accDoDefaultAction(VARIANT child)
{
    TControl* control = nullptr;
    if (!Resolve(child, control))
        return E_INVALIDARG;
    if (AccessibleOfferOf(control->AccessibleRole()) != TAccessibleOffer::Action || !bridge_.Clickable(*control))
        return DISP_E_MEMBERNOTFOUND;
    Later(child.lVal, [this](TControl& pressed) {
        if (bridge_.Clickable(pressed))
            pressed.Click();
    });
    return S_OK;
}

HRESULT TMsaaClient::accSelect(long flags, VARIANT child)
{
    TControl* control = nullptr;
    if (!Resolve(child, control))
        return E_INVALIDARG;
    if (flags != SELFLAG_TAKEFOCUS || control == form_ || !control->CanFocus())
        return DISP_E_MEMBERNOTFOUND;
    Later(child.lVal, [](TControl& focused) {
        if (focused.CanFocus())
            focused.Form()->SetActiveControl(&focused);
    });
    return S_OK;
}

HRESULT TMsaaClient::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT TMsaaClient::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }
