// The Win32 painter: pixels written straight into the back buffer's words,
// text through GDI into the same buffer.
#pragma once

#include "PixelPainter.h"
#include "Win32Platform.h"

#include <memory>

// hideFocus: the window's state of the focus mark (not drawn while true).
std::unique_ptr<TPixelPainter> MakeWin32Painter(const Win32Platform& platform, HDC buffer, TPixelBuffer pixels,
                                                const bool& hideFocus);
