// The launcher's startup notification: the id it gave in DESKTOP_STARTUP_ID,
// taken from the environment at start (a child the program starts must not
// end the launch again), named on the main window (_NET_STARTUP_ID), and
// ended by a "remove" message once that window shows, so that the
// launcher's busy cursor and "starting" entry go at once.
#pragma once

#include <X11/Xlib.h>

#include <string>

class X11StartupNotice {
public:
    X11StartupNotice();
    // Empty when no launcher is waiting, or the launch is over.
    const std::string& Id() const { return id_; }
    // The window shows: the remove message, broadcast to the root window
    // in 20-byte client messages, the first _NET_STARTUP_INFO_BEGIN and
    // the rest _NET_STARTUP_INFO, the last ending with a nul; once.
    void Complete(Display* dpy, Window root, Atom begin, Atom more);
    // "remove: ID=<id>", the id quoted where it needs it.
    static std::string RemoveMessage(const std::string& id);

private:
    std::string id_;
};
