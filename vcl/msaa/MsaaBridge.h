// The accessibility bridge on Windows (MSAA): answers WM_GETOBJECT with a
// client object for each form's window, and tells what the layer tells it
// as WinEvents, which screen readers hear out of process.
#pragma once

#include "Accessibility.h"
#include "Win32Platform.h"

#include <map>
#include <vector>

class TMsaaClient;

class TMsaaBridge : public TAccessibility, public Win32ObjectServer {
public:
    TMsaaBridge(TApplication& application, Win32Platform& platform);
    ~TMsaaBridge() override;
    TMsaaBridge(const TMsaaBridge&) = delete;
    TMsaaBridge& operator=(const TMsaaBridge&) = delete;

    LRESULT ServeObject(Win32Window& window, WPARAM w, LPARAM l) override;

    void FormShown(TForm& form) override;
    void FormHidden(TForm& form) override;
    void FormDestroyed(TForm& form) override;
    void ControlDestroyed(TControl&) override {}
    void NameChanged(TControl& control, const std::string& oldName) override;
    void DescriptionChanged(TControl& control) override;
    void StateChanged(TControl& control) override;
    void FocusChanged(TForm& form, TControl* old, TControl* focused) override;
    void BoundsChanged(TForm& form) override;

    // What the client objects ask of the bridge.
    TApplication& Application() const { return application_; }
    // The form's controls, children before the next sibling: child id i is
    // the i-th (from 1).
    static std::vector<TControl*> ControlsOf(TForm& form);
    // control's child id in its form's window; CHILDID_SELF for the form.
    static long ChildIdOf(TControl& control);

private:
    HWND WindowOf(TForm& form) const;
    // A WinEvent about control, on its form's window.
    void Tell(DWORD event, TControl& control);

    TApplication& application_;
    Win32Platform& platform_;
    std::map<TForm*, TMsaaClient*> clients_; // held: one reference each
};
