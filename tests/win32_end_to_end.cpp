// skelmira.exe as a user meets it: the behaviours every backend shares.
#include "SharedBehaviours.h"
#include "Win32Driver.h"

std::unique_ptr<TProgramDriver> MakeProgramDriver()
{
    return std::make_unique<Win32Driver>();
}

INSTANTIATE_SHARED_BEHAVIOURS(Windows);
