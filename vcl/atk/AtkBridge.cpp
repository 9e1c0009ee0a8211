// The bridge's bookkeeping, and what it tells ATK when the layer changes.
#include "AtkBridge.h"

#include "AtkObjects.h"
#include "AtkToolkit.h"

#include "Application.h"
#include "Form.h"
#include "EventQueue.h"

#include <atk-bridge.h>
#include <atspi/atspi.h>

#include <algorithm>

TAtkBridge::TAtkBridge(TApplication& application) : application_(application)
{
    RegisterAccessibleTypes();
    root_ = NewApplicationAccessible(*this);
    for (TComponent* c : application_.Components())
        if (auto* form = dynamic_cast<TForm*>(c); form && form->Showing())
            toplevels_.push_back(form);
}

TAtkBridge::~TAtkBridge()
{
    for (guint source : {announcing_, naming_})
        if (source)
            g_source_remove(source);
    if (started_) {
        atk_bridge_adaptor_cleanup();
        application_.RequirePlatform().SetWaitSource(nullptr);
    }
    for (auto& [control, object] : objects_) {
        ForgetControl(object);
        g_object_unref(object);
    }
    InstallAtkToolkit(nullptr);
    g_object_unref(root_);
}

bool TAtkBridge::Start()
{
    if (!application_.RequirePlatform().SetWaitSource(&waitSource_))
        return false;
    InstallAtkToolkit(root_);
    // Fails at once where there is no accessibility bus to join (a session
    // bus that cannot start one): the program goes on as it would without,
    // and says nothing of it.
    guint quiet = g_log_set_handler("dbind", G_LOG_LEVEL_WARNING, [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {},
                                    nullptr);
    // Asked first, as the AT-SPI bridge asks, because the bridge keeps what
    // it made when it finds none.
    bool bus = atspi_get_a11y_bus() != nullptr;
    g_log_remove_handler("dbind", quiet);
    if (!bus || atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
        application_.RequirePlatform().SetWaitSource(nullptr);
        InstallAtkToolkit(nullptr);
        return false;
    }
    started_ = true;
    return true;
}

void TAtkBridge::Asked()
{
    if (announced_)
        return;
    announced_ = true;
    announcing_ = Later<&TAtkBridge::Announce>();
}

template <void (TAtkBridge::*Work)()> guint TAtkBridge::Later()
{
    return g_idle_add(
        [](gpointer self) {
            (static_cast<TAtkBridge*>(self)->*Work)();
            return G_SOURCE_REMOVE;
        },
        this);
}

void TAtkBridge::Announce()
{
    announcing_ = 0;
    // As a screen reader learns of a new window and of where the focus is.
    for (TForm* form : toplevels_)
        g_signal_emit_by_name(Wrap(*form), "create");
    if (TForm* active = application_.ActiveForm(); active && active->Showing()) {
        g_signal_emit_by_name(Wrap(*active), "activate");
        if (TControl* focused = active->ActiveControl())
            FocusChanged(*active, nullptr, focused);
    }
}

AtkObject* TAtkBridge::Find(TControl& control) const
{
    auto it = objects_.find(&control);
    return it == objects_.end() ? nullptr : it->second;
}

AtkObject* TAtkBridge::Wrap(TControl& control)
{
    if (AtkObject* object = Find(control))
        return object;
    AtkObject* object = NewControlAccessible(*this, control);
    objects_[&control] = object;
    return object;
}

void TAtkBridge::FormShown(TForm& form)
{
    if (std::find(toplevels_.begin(), toplevels_.end(), &form) != toplevels_.end())
        return;
    toplevels_.push_back(&form);
    AtkObject* window = Wrap(form);
    g_signal_emit_by_name(root_, "children-changed::add", static_cast<guint>(toplevels_.size() - 1), window);
    atk_object_notify_state_change(window, ATK_STATE_VISIBLE, TRUE);
    atk_object_notify_state_change(window, ATK_STATE_SHOWING, TRUE);
    g_signal_emit_by_name(window, "create");
    if (application_.ActiveForm() == &form) {
        for (TForm* other : toplevels_)
            if (other != &form)
                g_signal_emit_by_name(Wrap(*other), "deactivate");
        g_signal_emit_by_name(window, "activate");
    }
    if (TControl* focused = form.ActiveControl())
        FocusChanged(form, nullptr, focused);
}

void TAtkBridge::FormHidden(TForm& form)
{
    auto it = std::find(toplevels_.begin(), toplevels_.end(), &form);
    if (it == toplevels_.end())
        return;
    auto index = static_cast<guint>(it - toplevels_.begin());
    toplevels_.erase(it);
    AtkObject* window = Wrap(form);
    g_signal_emit_by_name(window, "deactivate");
    atk_object_notify_state_change(window, ATK_STATE_SHOWING, FALSE);
    atk_object_notify_state_change(window, ATK_STATE_VISIBLE, FALSE);
    g_signal_emit_by_name(root_, "children-changed::remove", index, window);
    // The form under it has the user's attention again: a modal box closed.
    if (TForm* active = application_.ActiveForm(); active && active != &form && active->Showing()) {
        g_signal_emit_by_name(Wrap(*active), "activate");
        if (TControl* focused = active->ActiveControl())
            FocusChanged(*active, nullptr, focused);
    }
}

void TAtkBridge::FormDestroyed(TForm& form)
{
    FormHidden(form);
    if (AtkObject* window = Find(form))
        g_signal_emit_by_name(window, "destroy");
    Forget(form);
}

void TAtkBridge::ControlDestroyed(TControl& control)
{
    Forget(control);
}

void TAtkBridge::Forget(TControl& control)
{
    auto it = objects_.find(&control);
    if (it == objects_.end())
        return;
    AtkObject* object = it->second;
    objects_.erase(it);
    namesBefore_.erase(&control);
    std::erase(describedAnew_, &control);
    ForgetControl(object);
    g_object_unref(object);
}

// Told after the paint that shows it: a client woken by the news would
// otherwise compete with the window for the processor. Changes within one
// turn of the loop are told as one.
void TAtkBridge::NameChanged(TControl& control, const std::string& oldName)
{
    if (!Find(control))
        return; // no one has asked about it yet: nothing to tell
    namesBefore_.try_emplace(&control, oldName);
    if (!naming_)
        naming_ = Later<&TAtkBridge::TellNames>();
}

void TAtkBridge::DescriptionChanged(TControl& control)
{
    if (!Find(control))
        return; // no one has asked about it yet: it will say its description when asked
    if (std::find(describedAnew_.begin(), describedAnew_.end(), &control) == describedAnew_.end())
        describedAnew_.push_back(&control);
    if (!naming_)
        naming_ = Later<&TAtkBridge::TellNames>();
}

void TAtkBridge::TellNames()
{
    naming_ = 0;
    auto changed = std::move(namesBefore_);
    namesBefore_.clear();
    auto described = std::move(describedAnew_);
    describedAnew_.clear();
    for (const auto& [control, oldName] : changed) {
        AtkObject* object = Find(*control);
        std::string name = control->AccessibleName();
        if (!object || name == oldName)
            continue;
        bool text = ATK_IS_TEXT(object);
        if (text && !oldName.empty())
            g_signal_emit_by_name(object, "text-remove", 0,
                                  static_cast<gint>(g_utf8_strlen(oldName.c_str(), static_cast<gssize>(oldName.size()))),
                                  oldName.c_str());
        atk_object_set_name(object, name.c_str());
        if (text && !name.empty())
            g_signal_emit_by_name(object, "text-insert", 0,
                                  static_cast<gint>(g_utf8_strlen(name.c_str(), static_cast<gssize>(name.size()))),
                                  name.c_str());
    }
    // A screen reader speaks the description of the focused object when it
    // changes: the count after a press on the button that made it.
    for (TControl* control : described)
        if (AtkObject* object = Find(*control))
            atk_object_set_description(object, control->AccessibleDescription().c_str());
}

void TAtkBridge::StateChanged(TControl& control)
{
    AtkObject* object = Find(control);
    if (!object || !control.Parent())
        return; // a form's showing and hiding is told as such
    bool enabled = control.Enabled();
    bool showing = control.Visible() && control.Form() && control.Form()->Showing();
    atk_object_notify_state_change(object, ATK_STATE_ENABLED, enabled);
    atk_object_notify_state_change(object, ATK_STATE_SENSITIVE, enabled);
    atk_object_notify_state_change(object, ATK_STATE_VISIBLE, control.Visible());
    atk_object_notify_state_change(object, ATK_STATE_SHOWING, showing);
}

void TAtkBridge::FocusChanged(TForm& form, TControl* old, TControl* focused)
{
    if (!form.Showing())
        return;
    if (AtkObject* object = old ? Find(*old) : nullptr)
        atk_object_notify_state_change(object, ATK_STATE_FOCUSED, FALSE);
    if (focused) {
        AtkObject* object = Wrap(*focused);
        atk_object_notify_state_change(object, ATK_STATE_FOCUSED, TRUE);
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        atk_focus_tracker_notify(object); // the bridge's "focus:" event still comes from here
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
}

void TAtkBridge::BoundsChanged(TForm& form)
{
    AtkObject* window = Find(form);
    if (!window)
        return;
    if (!application_.RequirePlatform().KnowsWindowPlaces())
        return; // it stands at 0,0 wherever it is
    AtkRectangle r{form.Left(), form.Top(), form.Width(), form.Height()};
    g_signal_emit_by_name(window, "bounds-changed", &r);
}

bool TAtkBridge::KeyConsumed(TForm&, const TEvent& key)
{
    if (!started_)
        return false;
    const TKeyDetail& d = key.KeyDetail;
    std::string text = d.Text;
    AtkKeyEventStruct event{key.Type == TEvent::Kind::KeyDown ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE,
                            d.Modifiers,
                            d.Symbol,
                            static_cast<gint>(text.size()),
                            text.data(),
                            static_cast<guint16>(d.Code),
                            d.Time};
    return ReportKey(event);
}

// What this module is, which the program checks before it takes it for one.
extern "C" __attribute__((visibility("default"))) const char SkelmiraModule[] = SKELMIRA_MODULE_FILE;

extern "C" __attribute__((visibility("default"))) TAccessibility* SkelmiraStartAccessibility(TApplication& application)
{
    auto bridge = std::make_unique<TAtkBridge>(application);
    if (!bridge->Start())
        return nullptr;
    return bridge.release();
}
