// A bus's address (DBUS_SESSION_BUS_ADDRESS's form: entries such as
// unix:path=..., unix:abstract=... or unix:runtime=yes, ';' between them).
#pragma once

#include <string_view>

// A socket connected to the first local entry that answers; -1 where none
// does. A bus across a network is never connected to: the desktop's is local.
int ConnectToBus(std::string_view address);
// Whether a bus may answer at address: a local entry that takes a
// connection (a stale path or name does not), or one across a network,
// which is not tried. "disabled:" never may.
bool BusMayBeReached(std::string_view address);
