// The Wayland backend as the program's module: loaded only when Wayland is chosen.
#include "WaylandPlatform.h"

extern "C" __attribute__((visibility("default"))) TPlatform* SkelmiraCreatePlatform()
{
    return CreateWaylandPlatform().release();
}
