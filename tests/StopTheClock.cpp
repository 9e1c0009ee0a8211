// Linked into the program beside its own entry, this unit stops the clock at
// FixedClockMs as units initialise, before the entry runs: X11 tests can then
// compare the plot on screen with the generator's sequence.
#include "FixedClock.h"
#include "Skelmira.h"

namespace {

const ClockReader stopped = SetClockReader([] { return FixedClockMs; });

} // namespace
