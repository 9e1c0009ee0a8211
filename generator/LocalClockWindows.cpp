// The local time of day in the system's time zone. The C runtime's
// localtime would follow a TZ variable first, and Wine hands programs the
// Unix one (Europe/Berlin, say), which the runtime cannot read and takes for
// UTC; the system's own clock has no such detour.
#include "Skelmira.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

std::uint32_t LocalMsOfDay()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    // wSecond never reaches 60: Windows spreads a leap second instead.
    return static_cast<std::uint32_t>(t.wHour * 3'600'000 + t.wMinute * 60'000 + t.wSecond * 1'000 + t.wMilliseconds);
}
