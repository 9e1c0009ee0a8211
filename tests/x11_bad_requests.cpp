// Opens the X11 backend and makes requests the server refuses, twice over:
// each kind of error must be reported once, and the program must go on.
#include "X11Platform.h"

#include <cstdio>

int main()
{
    std::unique_ptr<TPlatform> platform = CreateX11Platform();
    Display* dpy = static_cast<X11Platform&>(*platform).Dpy();
    // Ids no client has made: the server answers BadWindow and BadPixmap.
    constexpr XID nobody = 0x1FFFFFFF;
    for (int i = 0; i < 2; ++i) {
        XDestroyWindow(dpy, nobody);
        XFreePixmap(dpy, nobody);
    }
    XSync(dpy, False);
    std::puts("still here");
    return 0;
}
