// The X11 backend as the program's module: loaded only when X11 is chosen.
#include "X11Platform.h"

// What this module is, which the program checks before it takes it for one.
extern "C" __attribute__((visibility("default"))) const char SkelmiraModule[] = SKELMIRA_MODULE_FILE;

extern "C" __attribute__((visibility("default"))) TPlatform* SkelmiraCreatePlatform()
{
    return CreateX11Platform().release();
}
