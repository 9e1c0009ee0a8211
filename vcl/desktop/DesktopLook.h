// The Linux desktop's look, as the XDG desktop portal says it on the session
// bus (org.freedesktop.portal.Settings, namespace org.freedesktop.appearance:
// color-scheme 0 none, 1 dark, 2 light; contrast 0 normal, 1 high): the
// palette of the X11 and Wayland backends, followed live.
//
// The portal is asked once at start, without starting it where it does not
// run, and the first frame waits a few milliseconds for it at most; an
// answer that comes later changes the look then. Where there is no session
// bus, no libdbus or no portal, the look stays classic and nothing waits.
#pragma once

#include "Platform.h"
#include "SessionBus.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

// The schemes, by what the desktop prefers.
enum class TDesktopScheme { Classic, Dark, HighContrast };
const TPalette& PaletteOf(TDesktopScheme scheme);

class TDesktopLook : public TWaitSource {
public:
    // changed: the palette is another (told from the wait's dispatch).
    explicit TDesktopLook(std::function<void()> changed);
    ~TDesktopLook() override;
    TDesktopLook(const TDesktopLook&) = delete;
    TDesktopLook& operator=(const TDesktopLook&) = delete;

    const TPalette& Palette() const { return PaletteOf(Scheme()); }

    void Prepare(std::vector<TWaitHandle>& handles, int& timeoutMs) override;
    void Dispatch(const std::vector<TWaitHandle>& handles) override;

private:
    // What the portal has said so far.
    void Take(std::string_view key, unsigned value);
    // The scheme that makes: high contrast over dark over classic.
    TDesktopScheme Scheme() const
    {
        return contrast_ == 1 ? TDesktopScheme::HighContrast
               : colorScheme_ == 1 ? TDesktopScheme::Dark
                                   : TDesktopScheme::Classic;
    }
    // Reads what the bus has sent, waiting for the portal's first answer
    // until deadline at most.
    void Read(std::chrono::steady_clock::time_point deadline);
    // One message; false where the portal is not there to follow.
    bool Handle(const TDBusMessage& message);

    std::function<void()> changed_;
    std::unique_ptr<TSessionBus> bus_;
    bool answered_ = false; // the portal has said what it says now
    unsigned colorScheme_ = 0, contrast_ = 0;
};
