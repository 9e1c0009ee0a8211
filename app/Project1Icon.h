// The program's icon: the plot in its bevelled frame, with the lattice of
// points a generator of this kind lays down, drawn at any size from this one
// source (the window's icons and the installed ones alike).
#pragma once

#include "Graphics.h"

TBitmap SkelmiraIcon(int size);
