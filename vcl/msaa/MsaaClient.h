// A form's window as MSAA clients see it: the client object (OBJID_CLIENT),
// whose children are the form's controls as simple elements, child id i
// being the i-th control in the form's order (MsaaBridge::ControlsOf).
#pragma once

#include "Win32Platform.h"

#include <oleacc.h>

#include <vector>

class TControl;
class TForm;
class TMsaaBridge;

class TMsaaClient final : public IAccessible {
public:
    TMsaaClient(TMsaaBridge& bridge, TForm& form, HWND window);
    TMsaaClient(const TMsaaClient&) = delete;
    TMsaaClient& operator=(const TMsaaClient&) = delete;

    TForm* Form() const { return form_; }
    // The form is gone: every call from now on fails as a dead object's does.
    void Forget() { form_ = nullptr; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch: names only, which no client of this object needs.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override;

private:
    ~TMsaaClient() = default;
    // What child names: the form itself (CHILDID_SELF) or one of its
    // controls; false for anything else, or once the form is gone.
    bool Resolve(const VARIANT& child, TControl*& control) const;
    // A question about child: out cleared, child resolved, then answer(control, out).
    template <class Out, class Answer> HRESULT Ask(const VARIANT& child, Out* out, Answer answer) const;
    // A question about the whole object: out cleared, then answer(form, out)
    // while the form is there.
    template <class Out, class Answer> HRESULT AskForm(Out* out, Answer answer) const;
    // Runs work on the control child names at the loop's next turn, if it is there then.
    template <class Work> void Later(long child, Work work);

    ULONG references_ = 1;
    TMsaaBridge& bridge_;
    TForm* form_;
    HWND window_;
};
