// What the layer tells an accessibility bridge (screen readers, automation)
// about its forms and controls. A bridge reads the controls themselves for
// the rest: their names, roles, states and places.
#pragma once

#include <memory>
#include <string>

class TApplication;
class TControl;
class TForm;
struct TEvent;

// What a control is, as assistive technologies name it. Each bridge says
// it in its own words (one table a bridge); what the role offers beyond a
// name, a state and a place is below, for every bridge alike.
enum class TAccessibleRole { Frame, Dialog, Alert, PushButton, Label, Panel, Image, StatusBar, Unknown };

enum class TAccessibleOffer {
    Nothing, // a name, states and a place
    Window, // a top-level window: activated and deactivated
    Action, // pressed (a click through the loop)
    Text, // its name read as text
};

constexpr TAccessibleOffer AccessibleOfferOf(TAccessibleRole role)
{
    switch (role) {
    case TAccessibleRole::Frame:
    case TAccessibleRole::Dialog:
    case TAccessibleRole::Alert: return TAccessibleOffer::Window;
    case TAccessibleRole::PushButton: return TAccessibleOffer::Action;
    case TAccessibleRole::Label: return TAccessibleOffer::Text;
    default: return TAccessibleOffer::Nothing;
    }
}

class TAccessibility {
public:
    virtual ~TAccessibility() = default;
    virtual void FormShown(TForm& form) = 0;
    virtual void FormHidden(TForm& form) = 0;
    // The form is about to go, after its controls.
    virtual void FormDestroyed(TForm& form) = 0;
    virtual void ControlDestroyed(TControl& control) = 0;
    // The control's accessible name was oldName (a caption, a status text).
    virtual void NameChanged(TControl& control, const std::string& oldName) = 0;
    // What AccessibleDescription gives changed (the label that describes
    // the control has new text, or has come to describe it).
    virtual void DescriptionChanged(TControl& /*control*/) {}
    // Enabled or visible changed.
    virtual void StateChanged(TControl& control) = 0;
    // The form's active control is now focused (nullptr: none); it was old.
    virtual void FocusChanged(TForm& form, TControl* old, TControl* focused) = 0;
    // The form's window moved or changed size on the screen.
    virtual void BoundsChanged(TForm& form) = 0;
    // A key pressed or released in form's window, before the layer handles
    // it; true when an assistive technology took it (a screen reader's own
    // command), and the layer is not to see it.
    virtual bool KeyConsumed(TForm& /*form*/, const TEvent& /*key*/) { return false; }
};

// The bridge this program is linked with, started once the first window is
// painted; nullptr where there is none, or no one to tell (no bus).
std::unique_ptr<TAccessibility> CreateAccessibility(TApplication& application);
