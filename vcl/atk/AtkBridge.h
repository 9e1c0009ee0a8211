// The accessibility bridge on ATK and the AT-SPI bridge: an accessible object
// for the application and for each form and control it is asked about, kept
// up to date by what the layer tells it, and served from the message loop.
#pragma once

#include "Accessibility.h"
#include "GLibWaitSource.h"

#include <atk/atk.h>

#include <map>
#include <string>
#include <vector>

class TAtkBridge : public TAccessibility {
public:
    explicit TAtkBridge(TApplication& application);
    ~TAtkBridge() override;
    TAtkBridge(const TAtkBridge&) = delete;
    TAtkBridge& operator=(const TAtkBridge&) = delete;

    // Joins the accessibility bus; false when there is none to join.
    bool Start();

    void FormShown(TForm& form) override;
    void FormHidden(TForm& form) override;
    void FormDestroyed(TForm& form) override;
    void ControlDestroyed(TControl& control) override;
    void NameChanged(TControl& control, const std::string& oldName) override;
    void DescriptionChanged(TControl& control) override;
    void StateChanged(TControl& control) override;
    void FocusChanged(TForm& form, TControl* old, TControl* focused) override;
    void BoundsChanged(TForm& form) override;
    bool KeyConsumed(TForm& form, const TEvent& key) override;

    // What the accessible objects ask of the bridge.
    TApplication& Application() const { return application_; }
    AtkObject* Root() const { return root_; }
    // The forms on screen, in the order they were shown: the root's children.
    const std::vector<TForm*>& Toplevels() const { return toplevels_; }
    // control's accessible object, made on first use; the bridge holds it.
    AtkObject* Wrap(TControl& control);
    // A client is reading the application's windows: the first time, the
    // windows and the focus are announced (from the loop, once it has its
    // answer). The windows came before the bridge, and a client that has
    // not yet read the application drops what it says of them.
    void Asked();

private:
    // Tells of the windows on screen and of the focus, once clients can hear it.
    void Announce();
    // Tells of the names changed since the last turn of the loop, then of
    // the descriptions (after the label whose text they are).
    void TellNames();
    // Runs Work at the loop's next turn (after the paint); the source to remove.
    template <void (TAtkBridge::*Work)()> guint Later();
    // Drops control's object: it reports itself defunct to whoever holds it.
    void Forget(TControl& control);
    AtkObject* Find(TControl& control) const;

    TApplication& application_;
    TGLibWaitSource waitSource_;
    AtkObject* root_ = nullptr;
    std::vector<TForm*> toplevels_;
    std::map<TControl*, AtkObject*> objects_;
    bool started_ = false;
    bool announced_ = false;
    guint announcing_ = 0; // the idle source that will announce
    std::map<TControl*, std::string> namesBefore_; // changed this turn: the name before
    std::vector<TControl*> describedAnew_; // changed this turn, told after the names
    guint naming_ = 0; // the idle source that will tell them
};
