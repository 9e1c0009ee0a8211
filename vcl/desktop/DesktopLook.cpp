// The desktop portal's appearance settings, asked of the session bus where
// there is one, and the palettes they choose.
#include "DesktopLook.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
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
// Hello is 1, AddMatch 2.
constexpr std::uint32_t ReadAllSerial = 3;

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

TDesktopLook::TDesktopLook(std::function<void()> changed) : changed_(std::move(changed))
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address)
        return; // no bus: never one started for us
    // Heard from now on: the portal's changes; asked, what it says now, not
    // starting it where it does not run.
    std::string rule = std::string("type='signal',interface='") + Settings + "',member='SettingChanged',path='" +
                       PortalPath + "',arg0='" + Appearance + "'";
    std::vector<TDBusCall> calls = {
        {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "AddMatch", {rule}, false,
         DBusNoReplyExpected},
        {Portal, PortalPath, Settings, "ReadAll", {Appearance}, true, DBusNoAutoStart},
    };
    bus_ = TSessionBus::Connect(address, calls);
    if (bus_)
        Read(std::chrono::steady_clock::now() + std::chrono::milliseconds(FirstAnswerMs));
}

TDesktopLook::~TDesktopLook() = default;

void TDesktopLook::Take(std::string_view key, unsigned value)
{
    if (key == "color-scheme")
        colorScheme_ = value;
    else if (key == "contrast")
        contrast_ = value;
}

void TDesktopLook::Read(std::chrono::steady_clock::time_point deadline)
{
    std::vector<TDBusMessage> messages;
    bool open = bus_->Read(messages, answered_ ? 0 : ReadAllSerial, deadline);
    for (const TDBusMessage& m : messages)
        if (!Handle(m)) {
            open = false;
            break;
        }
    if (!open)
        bus_.reset(); // the bus went, or there is no portal to follow
}

bool TDesktopLook::Handle(const TDBusMessage& m)
{
    TDBusReader body(m.Body, m.BigEndian);
    if (m.ReplySerial == ReadAllSerial && (m.Type == TDBusType::MethodReturn || m.Type == TDBusType::Error)) {
        answered_ = true;
        if (m.Type == TDBusType::Error || m.Signature != "a{sa{sv}}")
            return false; // no portal, or none that keeps these settings: nothing to follow
        // Each namespace's settings.
        std::size_t end = 0;
        if (!body.ArrayEnd(8, end))
            return false;
        while (body.Pos() < end) {
            std::string_view name;
            std::size_t settingsEnd = 0;
            if (!body.Align(8) || !body.String(name) || !body.ArrayEnd(8, settingsEnd))
                return false;
            while (body.Pos() < settingsEnd) {
                std::string_view key;
                bool number = false;
                std::uint32_t value = 0;
                if (!body.Align(8) || !body.String(key) || !body.Number(number, value))
                    return false;
                if (number && name == Appearance)
                    Take(key, value);
            }
        }
        return true;
    }
    if (m.Type == TDBusType::Signal && m.Interface == Settings && m.Member == "SettingChanged" &&
        m.Signature == "ssv") {
        std::string_view name, key;
        bool number = false;
        std::uint32_t value = 0;
        if (body.String(name) && body.String(key) && body.Number(number, value) && number && name == Appearance)
            Take(key, value);
    }
    return true;
}

void TDesktopLook::Prepare(std::vector<TWaitHandle>& handles, int&)
{
    if (bus_)
        handles.push_back({bus_->Fd(), POLLIN, 0});
}

void TDesktopLook::Dispatch(const std::vector<TWaitHandle>& handles)
{
    if (!bus_ || handles.empty() || !handles.front().Revents)
        return;
    TDesktopScheme before = Scheme();
    Read({});
    if (Scheme() != before && changed_)
        changed_();
}
