// The X11 backend as the program's module: loaded only when X11 is chosen.
#include "X11Platform.h"

extern "C" __attribute__((visibility("default"))) TPlatform* SkelmiraCreatePlatform()
{
    return CreateX11Platform().release();
}
