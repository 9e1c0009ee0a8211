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

// What an answer's out parameter holds until it is answered.
void Clear(BSTR* text) { *text = nullptr; }
void Clear(VARIANT* v) { v->vt = VT_EMPTY; }
void Clear(IDispatch** object) { *object = nullptr; }
void Clear(long* number) { *number = 0; }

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

template <class Out, class Answer> HRESULT TMsaaClient::Ask(const VARIANT& child, Out* out, Answer answer) const
{
    if (!out)
        return E_POINTER;
    Clear(out);
    TControl* control = nullptr;
    if (!Resolve(child, control))
        return E_INVALIDARG;
    return answer(*control, out);
}

template <class Out, class Answer> HRESULT TMsaaClient::AskForm(Out* out, Answer answer) const
{
    if (!out)
        return E_POINTER;
    Clear(out);
    if (!form_)
        return E_FAIL;
    return answer(*form_, out);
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
    return AskForm(parent, [&](TForm&, IDispatch** out) {
        // The window's own object, where the system has one.
        const TOleAccess* ole = TOleAccess::Get();
        if (SUCCEEDED(ole->AccessibleObjectFromWindow(window_, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                                      reinterpret_cast<void**>(out))))
            return S_OK;
        *out = nullptr;
        return S_FALSE;
    });
}

HRESULT TMsaaClient::get_accChildCount(long* count)
{
    return AskForm(count, [](TForm& form, long* out) {
        *out = static_cast<long>(TMsaaBridge::ControlsOf(form).size());
        return S_OK;
    });
}

HRESULT TMsaaClient::get_accChild(VARIANT child, IDispatch** object)
{
    // The controls are simple elements of this object.
    return Ask(child, object, [](TControl&, IDispatch**) { return S_FALSE; });
}

HRESULT TMsaaClient::accNavigate(long direction, VARIANT start, VARIANT* end)
{
    return Ask(start, end, [&](TControl&, VARIANT* out) {
        long count = static_cast<long>(TMsaaBridge::ControlsOf(*form_).size());
        long from = start.lVal, to = 0;
        if (from == CHILDID_SELF)
            to = direction == NAVDIR_FIRSTCHILD ? 1 : direction == NAVDIR_LASTCHILD ? count : 0;
        else
            to = direction == NAVDIR_NEXT ? from + 1 : direction == NAVDIR_PREVIOUS ? from - 1 : 0;
        if (to < 1 || to > count)
            return S_FALSE;
        SetLong(out, to);
        return S_OK;
    });
}

HRESULT TMsaaClient::accHitTest(long x, long y, VARIANT* child)
{
    return AskForm(child, [&](TForm& form, VARIANT* out) {
        TRect client = ScreenRect(form);
        if (!client.Contains(x, y))
            return S_FALSE;
        TControl* hit = form.ControlAt(x - client.Left, y - client.Top);
        SetLong(out, hit ? TMsaaBridge::ChildIdOf(*hit) : CHILDID_SELF);
        return S_OK;
    });
}

HRESULT TMsaaClient::get_accFocus(VARIANT* focus)
{
    return AskForm(focus, [&](TForm& form, VARIANT* out) {
        if (GetFocus() != window_)
            return S_FALSE;
        TControl* active = form.ActiveControl();
        SetLong(out, active ? TMsaaBridge::ChildIdOf(*active) : CHILDID_SELF);
        return S_OK;
    });
}

HRESULT TMsaaClient::get_accSelection(VARIANT* selection)
{
    return AskForm(selection, [](TForm&, VARIANT*) { return S_FALSE; });
}

// --- What each is -------------------------------------------------------------

HRESULT TMsaaClient::get_accName(VARIANT child, BSTR* name)
{
    return Ask(child, name, [](TControl& control, BSTR* out) {
        *out = Text(control.AccessibleName());
        return S_OK;
    });
}

HRESULT TMsaaClient::get_accValue(VARIANT child, BSTR* value)
{
    return Ask(child, value, [](TControl& control, BSTR* out) {
        // A status bar's text is its value too, as the system's status bar gives it.
        if (control.AccessibleRole() != TAccessibleRole::StatusBar)
            return S_FALSE;
        *out = Text(control.AccessibleName());
        return S_OK;
    });
}

HRESULT TMsaaClient::get_accDescription(VARIANT child, BSTR* description)
{
    return Ask(child, description, [](TControl& control, BSTR* out) {
        // The count a button's press changes, or a hint that is not the name.
        std::string text = control.AccessibleDescription();
        if (text.empty())
            return S_FALSE;
        *out = Text(text);
        return S_OK;
    });
}

HRESULT TMsaaClient::get_accRole(VARIANT child, VARIANT* role)
{
    return Ask(child, role, [](TControl& control, VARIANT* out) {
        SetLong(out, RoleOf(control.AccessibleRole()));
        return S_OK;
    });
}

HRESULT TMsaaClient::get_accState(VARIANT child, VARIANT* state)
{
    return Ask(child, state, [this](TControl& control, VARIANT* out) {
        bool enabled = true, visible = form_->Showing();
        for (TControl* c = &control; c; c = c->Parent()) {
            enabled = enabled && c->Enabled();
            visible = visible && c->Visible();
        }
        long states = (enabled ? 0 : STATE_SYSTEM_UNAVAILABLE) | (visible ? 0 : STATE_SYSTEM_INVISIBLE);
        // The form is focused itself when none of its controls is.
        bool self = &control == form_, focusedWindow = GetFocus() == window_;
        if (self || control.TabStop())
            states |= STATE_SYSTEM_FOCUSABLE;
        if (focusedWindow && form_->ActiveControl() == (self ? nullptr : &control))
            states |= STATE_SYSTEM_FOCUSED;
        if (control.AccessibleRole() == TAccessibleRole::Label)
            states |= STATE_SYSTEM_READONLY;
        SetLong(out, states);
        return S_OK;
    });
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
    return Ask(child, action, [](TControl& control, BSTR* out) {
        if (AccessibleOfferOf(control.AccessibleRole()) != TAccessibleOffer::Action)
            return S_FALSE;
        *out = Text("Press");
        return S_OK;
    });
}

HRESULT TMsaaClient::accDoDefaultAction(VARIANT child)
{
    TControl* control = nullptr;
    if (!Resolve(child, control))
        return E_INVALIDARG;
    if (AccessibleOfferOf(control->AccessibleRole()) != TAccessibleOffer::Action || !bridge_.Application().ClickWouldReach(*control))
        return DISP_E_MEMBERNOTFOUND;
    Later(child.lVal, [this](TControl& pressed) {
        if (bridge_.Application().ClickWouldReach(pressed))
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
