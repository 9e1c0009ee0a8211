// The desktop portal's appearance settings through libdbus, opened when
// there is a session bus to ask, and the palettes they choose.
#include "DesktopLook.h"

#include <dbus/dbus.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>
#include <string>

namespace {

// The classic scheme's roles, dark and in high contrast. Text stands at
// least 7:1 against the face and every bevel edge at least 3:1, lighter than
// the face: on a dark face a shadow cannot be dark enough to be seen, so
// light comes from the top left as the brighter edges.
constexpr TPalette DarkPalette{{0x2B2B2B, 0xF0F0F0, 0xB4B4B4, 0x969696, 0x7A7A7A, 0x8A8A8A, 0x1E1E1E, 0xF0F0F0,
                                0x3D6FB8, 0xFFFFFF, 0x9A9A9A}};
constexpr TPalette HighContrastPalette{{0x000000, 0xFFFFFF, 0xFFFFFF, 0xC0C0C0, 0x808080, 0x9A9A9A, 0x000000,
                                        0xFFFFFF, 0x1AEBFF, 0x000000, 0x3FF23F}};

constexpr const char* Portal = "org.freedesktop.portal.Desktop";
constexpr const char* PortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* Settings = "org.freedesktop.portal.Settings";
constexpr const char* Appearance = "org.freedesktop.appearance";
// The first frame waits no longer than this for the portal's answer.
constexpr int FirstAnswerMs = 5;

} // namespace

const TPalette& PaletteOf(TDesktopScheme scheme)
{
    switch (scheme) {
    case TDesktopScheme::Dark: return DarkPalette;
    case TDesktopScheme::HighContrast: return HighContrastPalette;
    case TDesktopScheme::Classic: break;
    }
    return ClassicPalette;
}

// A private connection to the session bus, through libdbus's functions
// looked up by name: the program needs no libdbus where there is no bus.
class TDesktopLook::Bus {
public:
    static std::unique_ptr<Bus> Open()
    {
        const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (!address || !*address)
            return nullptr; // never a bus of libdbus's own launching
        void* library = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        auto bus = std::unique_ptr<Bus>(new Bus(library));
        if (!bus->Bind() || !bus->Connect(address))
            return nullptr;
        return bus;
    }
    ~Bus()
    {
        if (connection_) {
            close_(connection_);
            connectionUnref_(connection_);
        }
        dlclose(library_);
    }

    int Fd() const
    {
        int fd = -1;
        return getUnixFd_(connection_, &fd) ? fd : -1;
    }

    // Hears the portal's changes, and asks for what it says now, not
    // starting it where it does not run; false where it cannot be sent.
    bool Ask()
    {
        std::string rule = std::string("type='signal',interface='") + Settings + "',member='SettingChanged',path='" +
                           PortalPath + "',arg0='" + Appearance + "'";
        addMatch_(connection_, rule.c_str(), nullptr); // no error asked for: no reply waited for
        DBusMessage* call = newMethodCall_(Portal, PortalPath, Settings, "ReadAll");
        if (!call)
            return false;
        setAutoStart_(call, FALSE);
        const char* namespaces[] = {Appearance};
        const char** list = namespaces;
        appendArgs_(call, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &list, 1, DBUS_TYPE_INVALID);
        bool sent = send_(connection_, call, &asked_);
        messageUnref_(call);
        flush_(connection_);
        return sent;
    }

    // What came, waiting waitMs at most (0: what is there); each setting
    // given to take. False once the bus is gone or the portal is not there.
    template <typename Take> bool Read(int waitMs, bool& answered, Take&& take)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count());
            if (!readWrite_(connection_, left > 0 ? left : 0))
                return false; // disconnected
            while (DBusMessage* message = popMessage_(connection_)) {
                bool keep = Handle(message, answered, take);
                messageUnref_(message);
                if (!keep)
                    return false;
            }
            if (answered || left <= 0)
                return true;
        }
    }

private:
    explicit Bus(void* library) : library_(library) {}

    template <typename F> bool Find(F& f, const char* name)
    {
        f = reinterpret_cast<F>(dlsym(library_, name));
        return f != nullptr;
    }
    bool Bind()
    {
        return Find(errorInit_, "dbus_error_init") && Find(errorFree_, "dbus_error_free") &&
               Find(openPrivate_, "dbus_connection_open_private") && Find(register_, "dbus_bus_register") &&
               Find(exitOnDisconnect_, "dbus_connection_set_exit_on_disconnect") &&
               Find(close_, "dbus_connection_close") && Find(connectionUnref_, "dbus_connection_unref") &&
               Find(getUnixFd_, "dbus_connection_get_unix_fd") && Find(addMatch_, "dbus_bus_add_match") &&
               Find(newMethodCall_, "dbus_message_new_method_call") &&
               Find(setAutoStart_, "dbus_message_set_auto_start") && Find(appendArgs_, "dbus_message_append_args") &&
               Find(send_, "dbus_connection_send") && Find(flush_, "dbus_connection_flush") &&
               Find(messageUnref_, "dbus_message_unref") && Find(readWrite_, "dbus_connection_read_write") &&
               Find(popMessage_, "dbus_connection_pop_message") && Find(getType_, "dbus_message_get_type") &&
               Find(getReplySerial_, "dbus_message_get_reply_serial") &&
               Find(isSignal_, "dbus_message_is_signal") && Find(iterInit_, "dbus_message_iter_init") &&
               Find(iterArgType_, "dbus_message_iter_get_arg_type") && Find(iterRecurse_, "dbus_message_iter_recurse") &&
               Find(iterNext_, "dbus_message_iter_next") && Find(iterBasic_, "dbus_message_iter_get_basic");
    }
    bool Connect(const char* address)
    {
        DBusError error;
        errorInit_(&error);
        connection_ = openPrivate_(address, &error);
        if (connection_) {
            exitOnDisconnect_(connection_, FALSE);
            if (!register_(connection_, &error)) {
                close_(connection_);
                connectionUnref_(connection_);
                connection_ = nullptr;
            }
        }
        errorFree_(&error);
        return connection_ != nullptr;
    }

    // A string at it, or nullptr.
    const char* String(DBusMessageIter& it)
    {
        if (iterArgType_(&it) != DBUS_TYPE_STRING)
            return nullptr;
        const char* s = nullptr;
        iterBasic_(&it, &s);
        return s;
    }
    // A setting's value: a number in a variant (in a variant, as Read gave it).
    bool Number(DBusMessageIter& it, unsigned& value)
    {
        while (iterArgType_(&it) == DBUS_TYPE_VARIANT) {
            DBusMessageIter inner;
            iterRecurse_(&it, &inner);
            it = inner;
        }
        int type = iterArgType_(&it);
        if (type == DBUS_TYPE_UINT32 || type == DBUS_TYPE_INT32) {
            dbus_uint32_t v = 0;
            iterBasic_(&it, &v);
            value = v;
            return true;
        }
        return false;
    }

    template <typename Take> bool Handle(DBusMessage* message, bool& answered, Take& take)
    {
        int type = getType_(message);
        if ((type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR) &&
            getReplySerial_(message) == asked_) {
            answered = true;
            if (type == DBUS_MESSAGE_TYPE_ERROR)
                return false; // no portal (or none with these settings): nothing to follow
            // a{sa{sv}}: each namespace's settings.
            DBusMessageIter body, namespaces;
            if (!iterInit_(message, &body) || iterArgType_(&body) != DBUS_TYPE_ARRAY)
                return true;
            iterRecurse_(&body, &namespaces);
            for (; iterArgType_(&namespaces) == DBUS_TYPE_DICT_ENTRY; iterNext_(&namespaces)) {
                DBusMessageIter entry, settings;
                iterRecurse_(&namespaces, &entry);
                const char* name = String(entry);
                if (!name || std::strcmp(name, Appearance) != 0 || !iterNext_(&entry) ||
                    iterArgType_(&entry) != DBUS_TYPE_ARRAY)
                    continue;
                iterRecurse_(&entry, &settings);
                for (; iterArgType_(&settings) == DBUS_TYPE_DICT_ENTRY; iterNext_(&settings)) {
                    DBusMessageIter setting;
                    iterRecurse_(&settings, &setting);
                    const char* key = String(setting);
                    unsigned value = 0;
                    if (key && iterNext_(&setting) && Number(setting, value))
                        take(key, value);
                }
            }
            return true;
        }
        if (type == DBUS_MESSAGE_TYPE_SIGNAL && isSignal_(message, Settings, "SettingChanged")) {
            // (namespace, key, value)
            DBusMessageIter args;
            if (!iterInit_(message, &args))
                return true;
            const char* name = String(args);
            if (!name || std::strcmp(name, Appearance) != 0 || !iterNext_(&args))
                return true;
            const char* key = String(args);
            unsigned value = 0;
            if (key && iterNext_(&args) && Number(args, value))
                take(key, value);
        }
        return true;
    }

    void* library_;
    DBusConnection* connection_ = nullptr;
    dbus_uint32_t asked_ = 0;
    decltype(&dbus_error_init) errorInit_ = nullptr;
    decltype(&dbus_error_free) errorFree_ = nullptr;
    decltype(&dbus_connection_open_private) openPrivate_ = nullptr;
    decltype(&dbus_bus_register) register_ = nullptr;
    decltype(&dbus_connection_set_exit_on_disconnect) exitOnDisconnect_ = nullptr;
    decltype(&dbus_connection_close) close_ = nullptr;
    decltype(&dbus_connection_unref) connectionUnref_ = nullptr;
    decltype(&dbus_connection_get_unix_fd) getUnixFd_ = nullptr;
    decltype(&dbus_bus_add_match) addMatch_ = nullptr;
    decltype(&dbus_message_new_method_call) newMethodCall_ = nullptr;
    decltype(&dbus_message_set_auto_start) setAutoStart_ = nullptr;
    decltype(&dbus_message_append_args) appendArgs_ = nullptr;
    decltype(&dbus_connection_send) send_ = nullptr;
    decltype(&dbus_connection_flush) flush_ = nullptr;
    decltype(&dbus_message_unref) messageUnref_ = nullptr;
    decltype(&dbus_connection_read_write) readWrite_ = nullptr;
    decltype(&dbus_connection_pop_message) popMessage_ = nullptr;
    decltype(&dbus_message_get_type) getType_ = nullptr;
    decltype(&dbus_message_get_reply_serial) getReplySerial_ = nullptr;
    decltype(&dbus_message_is_signal) isSignal_ = nullptr;
    decltype(&dbus_message_iter_init) iterInit_ = nullptr;
    decltype(&dbus_message_iter_get_arg_type) iterArgType_ = nullptr;
    decltype(&dbus_message_iter_recurse) iterRecurse_ = nullptr;
    decltype(&dbus_message_iter_next) iterNext_ = nullptr;
    decltype(&dbus_message_iter_get_basic) iterBasic_ = nullptr;
};

TDesktopLook::TDesktopLook(std::function<void()> changed) : changed_(std::move(changed)), bus_(Bus::Open())
{
    if (bus_ && !bus_->Ask())
        bus_.reset();
    if (bus_)
        Read(FirstAnswerMs);
}

TDesktopLook::~TDesktopLook() = default;

void TDesktopLook::Take(const char* key, unsigned value)
{
    if (std::strcmp(key, "color-scheme") == 0)
        colorScheme_ = value;
    else if (std::strcmp(key, "contrast") == 0)
        contrast_ = value;
    else
        return;
    scheme_ = contrast_ == 1 ? TDesktopScheme::HighContrast
              : colorScheme_ == 1 ? TDesktopScheme::Dark
                                  : TDesktopScheme::Classic;
}

void TDesktopLook::Read(int waitMs)
{
    bool answered = answered_;
    bool keep = bus_->Read(waitMs, answered, [this](const char* key, unsigned value) { Take(key, value); });
    answered_ = answered;
    if (!keep)
        bus_.reset(); // the bus went, or there is no portal to follow
}

void TDesktopLook::Prepare(std::vector<TWaitHandle>& handles, int&)
{
    if (bus_)
        if (int fd = bus_->Fd(); fd >= 0)
            handles.push_back({fd, POLLIN, 0});
}

void TDesktopLook::Dispatch(const std::vector<TWaitHandle>& handles)
{
    if (!bus_ || handles.empty() || !handles.front().Revents)
        return;
    TDesktopScheme before = scheme_;
    Read(0);
    if (scheme_ != before && changed_)
        changed_();
}
