// The application object: the platform, the forms, the message loop and the
// error box for exceptions that escape a handler.
#pragma once

#include "Accessibility.h"
#include "Component.h"
#include "Exception.h"
#include "Form.h"
#include "Graphics.h"
#include "Platform.h"

#include <functional>
#include <memory>

class TApplication : public TComponent {
public:
    TApplication();
    // Uses the given platform instead of opening one (tests pass their own).
    explicit TApplication(std::unique_ptr<TPlatform> platform);
    ~TApplication() override;

    // Nothing yet: the platform opens with the first window, once the
    // program has its title (RequirePlatform).
    void Initialize();
    TPlatform* Platform() const { return platform_.get(); }
    // The platform, opened the first time; throws Exception when there is no display.
    TPlatform& RequirePlatform();

    const std::string& Title() const { return identity_.Title; }
    // Names the program too: "Skelmira" gives the app id "skelmira".
    void SetTitle(const std::string& title);
    // The picture the desktop shows for the program's windows.
    const TIconSource& Icon() const { return identity_.Icon; }
    void SetIcon(TIconSource icon) { identity_.Icon = std::move(icon); }
    // Who the program is, as its windows tell the desktop.
    const TProgramIdentity& Identity() const { return identity_; }

    // Creates a T owned by this application. ref is set before construction
    // starts, so the form's own code can reach it, and back to nullptr when
    // construction fails. The first form created is the main form.
    template <class T> void CreateForm(T*& ref)
    {
        void* memory = ::operator new(sizeof(T));
        ref = static_cast<T*>(memory);
        T* form;
        try {
            form = new (memory) T(this);
        } catch (...) {
            ref = nullptr;
            ::operator delete(memory);
            throw;
        }
        Created(*form);
    }

    TForm* MainForm() const { return mainForm_; }
    TForm* ModalForm() const { return modalForms_.empty() ? nullptr : modalForms_.back(); }
    // The form that has the user's attention: the modal one, else the main one.
    TForm* ActiveForm() const { return ModalForm() ? ModalForm() : MainForm(); }
    // Whether a click of the user's would reach control now: it takes input,
    // and no modal form but its own is showing. What an assistive
    // technology's press goes by.
    bool ClickWouldReach(TControl& control) const;

    // The accessibility bridge, started once a window is painted; nullptr
    // before that, and where there is none.
    TAccessibility* Accessibility() const { return accessibility_.get(); }
    // Uses the given bridge instead of starting one (tests pass their own).
    void SetAccessibility(std::unique_ptr<TAccessibility> accessibility);
    // Runs call from the loop in its turn: work asked for outside any event
    // (an assistive technology pressing a button) runs as events do.
    void Post(std::function<void()> call);
    // The one queue every event goes through, the backend's and the posted.
    TEventQueue& Queue() { return queue_; }

    // Shows the main form and handles events until Terminate, or until the
    // platform has no more events to give.
    void Run();
    // Handles the next event; with none queued, paints what is damaged and
    // waits for the platform. False when the platform has no more events.
    bool HandleMessage();
    // Handles every event there is without waiting, then paints.
    void ProcessMessages();
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }

    // Shows form and handles events, with every other form deaf to input,
    // until the form sets a modal result.
    TModalResult RunModal(TForm& form);

    // The error box: the title as caption, the message (see ErrorBoxText), a
    // stop icon and an OK button. Without a platform the text goes to stderr.
    void ShowException(const std::exception& e);

private:
    void Created(TForm& form);
    // The form whose window sent the event; nullptr when it is gone.
    TForm* FormOf(const TEvent& event) const;
    void Dispatch(const TEvent& event);
    void PaintDamaged();
    void StartAccessibility();

    std::unique_ptr<TPlatform> platform_;
    TProgramIdentity identity_; // derived from the title
    std::unique_ptr<TAccessibility> accessibility_;
    bool accessibilityAsked_ = false;
    TEventQueue queue_;
    TForm* mainForm_ = nullptr;
    std::vector<TForm*> modalForms_;
    bool terminated_ = false;
};

// The error box's text: message, with "." added when it is not empty and its
// last character sorts after "." (so ".", " ", "!" and ")" get none).
std::string ErrorBoxText(const std::string& message);

// The program's application object.
extern TApplication* Application;
