// The Wayland backend as the program's module: loaded only when Wayland is chosen.
#include "WaylandPlatform.h"

// What this module is, which the program checks before it takes it for one.
extern "C" __attribute__((visibility("default"))) const char SkelmiraModule[] = SKELMIRA_MODULE_FILE;

extern "C" __attribute__((visibility("default"))) TPlatform* SkelmiraCreatePlatform()
{
    return CreateWaylandPlatform().release();
}
