// Startup notification's "remove" message, sent once the main window shows.
#include "X11StartupNotice.h"

#include "linux/LaunchEnvironment.h"

#include <algorithm>
#include <cstring>

X11StartupNotice::X11StartupNotice() : id_(TakeFromEnvironment("DESKTOP_STARTUP_ID")) {}

std::string X11StartupNotice::RemoveMessage(const std::string& id)
{
    // A value with a space, a quote or a backslash is quoted, the last two
    // escaped; any other stands as it is.
    bool plain = id.find_first_of(" \"\\") == std::string::npos && !id.empty();
    std::string value = plain ? id : "\"";
    if (!plain) {
        for (char c : id) {
            if (c == '"' || c == '\\')
                value += '\\';
            value += c;
        }
        value += '"';
    }
    return "remove: ID=" + value;
}

void X11StartupNotice::Complete(Display* dpy, Window root, Atom begin, Atom more)
{
    if (id_.empty())
        return;
    std::string message = RemoveMessage(id_);
    id_.clear();
    // The pieces name a window of the sender's own, by which a listener
    // joins them; it goes when they have.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    Window sender = XCreateWindow(dpy, root, -100, -100, 1, 1, 0, 0, InputOnly, CopyFromParent, CWOverrideRedirect,
                                  &attributes);
    const std::size_t length = message.size() + 1; // the closing nul is the message's end
    for (std::size_t at = 0; at < length; at += 20) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.display = dpy;
        e.xclient.window = sender;
        e.xclient.message_type = at == 0 ? begin : more;
        e.xclient.format = 8;
        std::memcpy(e.xclient.data.b, message.c_str() + at, std::min<std::size_t>(20, length - at));
        XSendEvent(dpy, root, False, PropertyChangeMask, &e);
    }
    XDestroyWindow(dpy, sender);
    XFlush(dpy);
}
