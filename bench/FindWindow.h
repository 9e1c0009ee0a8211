// The benchmarks' way to a program's window: the mapped top-level window of
// that title, or 0 while there is none.
#pragma once

#include <X11/Xlib.h>

#include <string>

inline Window FindWindow(Display* d, const std::string& title)
{
    Window root = DefaultRootWindow(d), parent, *children = nullptr, found = 0;
    unsigned n = 0;
    XQueryTree(d, root, &root, &parent, &children, &n);
    for (unsigned i = 0; i < n && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes a;
        if (XFetchName(d, children[i], &name) && name) {
            if (title == name && XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}
