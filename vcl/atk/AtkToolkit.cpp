// ATK's toolkit hooks. They take no user data, so the root is kept here: ATK
// has one root a process; so are the key listeners.
#include "AtkToolkit.h"

#include <map>

namespace {

AtkObject* root = nullptr;

// Listeners by their ids. Never destroyed: the application, which takes the
// bridge down, may itself be destroyed at exit after this module's statics
// would have been.
template <class Listener> std::map<guint, Listener>& Registered()
{
    static auto* listeners = new std::map<guint, Listener>;
    return *listeners;
}
guint lastListener = 0; // one count for both kinds

struct Listener {
    guint Signal;
    gulong Hook;
};
auto& Listeners = Registered<Listener>;

struct KeyListener {
    AtkKeySnoopFunc Function;
    gpointer Data;
};
auto& KeyListeners = Registered<KeyListener>;

AtkObject* Root()
{
    return root;
}

const gchar* ToolkitName()
{
    return "Skelmira";
}

const gchar* ToolkitVersion()
{
    return "1.0";
}

// event_type reads "Toolkit:Type:signal" (such as "Gtk:AtkObject:property-change"):
// every emission of that signal, on any object, reaches listener. 0 for
// anything else, which tells the AT-SPI bridge to ask in that form.
guint AddGlobalListener(GSignalEmissionHook listener, const gchar* eventType)
{
    gchar** parts = g_strsplit(eventType, ":", 3);
    guint id = 0;
    if (g_strv_length(parts) == 3) {
        GType type = g_type_from_name(parts[1]);
        if (type && G_TYPE_IS_INTERFACE(type))
            g_type_default_interface_ref(type); // its signals exist from then on; kept for the process
        else if (type && G_TYPE_IS_CLASSED(type))
            g_type_class_ref(type);
        guint signal = type ? g_signal_lookup(parts[2], type) : 0;
        if (signal) {
            gulong hook = g_signal_add_emission_hook(signal, 0, listener, g_strdup(eventType), g_free);
            id = ++lastListener;
            Listeners()[id] = {signal, hook};
        }
    }
    g_strfreev(parts);
    return id;
}

void RemoveGlobalListener(guint id)
{
    auto it = Listeners().find(id);
    if (it == Listeners().end())
        return;
    g_signal_remove_emission_hook(it->second.Signal, it->second.Hook);
    Listeners().erase(it);
}

// The AT-SPI bridge listens so, and tells the accessibility registry of
// every key, whose clients (a screen reader) may keep it.
guint AddKeyListener(AtkKeySnoopFunc listener, gpointer data)
{
    guint id = ++lastListener;
    KeyListeners()[id] = {listener, data};
    return id;
}

void RemoveKeyListener(guint id)
{
    KeyListeners().erase(id);
}

} // namespace

bool ReportKey(AtkKeyEventStruct& key)
{
    // A copy: a listener may come or go while it is told.
    std::map<guint, KeyListener> listeners = KeyListeners();
    bool consumed = false;
    for (const auto& [id, listener] : listeners)
        consumed = listener.Function(&key, listener.Data) || consumed;
    return consumed;
}

void InstallAtkToolkit(AtkObject* newRoot)
{
    root = newRoot;
    auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    util->get_root = Root;
    util->get_toolkit_name = ToolkitName;
    util->get_toolkit_version = ToolkitVersion;
    util->add_global_event_listener = AddGlobalListener;
    util->remove_global_event_listener = RemoveGlobalListener;
    util->add_key_event_listener = AddKeyListener;
    util->remove_key_event_listener = RemoveKeyListener;
}
