// The benchmarks' way to a program's window: the mapped window of that title
// on the root or inside a window manager's frame, or 0 while there is none.
#pragma once

#include <X11/Xlib.h>

#include <string>

inline Window FindWindow(Display* d, const std::string& title, Window parent = 0, int depth = 3)
{
    Window root = DefaultRootWindow(d), up, *children = nullptr, found = 0;
    unsigned n = 0;
    XQueryTree(d, parent ? parent : root, &root, &up, &children, &n);
    for (unsigned i = 0; i < n && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes a;
        if (XFetchName(d, children[i], &name) && name) {
            if (title == name && XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
        if (!found && depth > 1) // a frame, and the frame's container
            found = FindWindow(d, title, children[i], depth - 1);
    }
    if (children)
        XFree(children);
    return found;
}
