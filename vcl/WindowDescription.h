// Everything a backend knows of a form's window: the form builds it in one
// place, a backend makes the window from it and is told each change as a new
// description. The rules (which window is a dialog, which is fixed, what the
// program is called) live in the form; backends only carry them out.
#pragma once

#include "Graphics.h"
#include "Types.h"

#include <string>

class TNativeWindow;

enum class TWindowRole {
    Main, // the program's own window: on the taskbar, ends the program when closed
    Dialog, // over its owner, never without it
    Modal, // a dialog that takes all input until it goes
};

// Who the program is, as desktops group and show its windows.
struct TProgramIdentity {
    std::string Title; // for the taskbar: "Skelmira"
    std::string AppId; // desktop file and Wayland app id: "skelmira"
    std::string ClassName; // WM_CLASS and the Windows class name: "Skelmira"
    TIconSource Icon; // empty: the platform's own
};

// What the window's frame and its window menu offer the user, as flags.
enum TWindowAction : unsigned {
    waMove = 1,
    waResize = 2,
    waMinimize = 4,
    waMaximize = 8,
    waClose = 16,
};
inline constexpr unsigned waAll = waMove | waResize | waMinimize | waMaximize | waClose;

// How far a window manager's frame reaches beyond a window's client area.
struct TFrameExtents {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TFrameExtents&) const = default;
};

struct TWindowDescription {
    std::string Caption;
    TRect Bounds; // the client area, on screen
    bool Fixed = false; // the user cannot resize it
    bool SystemMenu = true; // the window menu and the close box in the title bar
    unsigned Actions = waAll; // the window menu's items and the frame's buttons
    TWindowRole Role = TWindowRole::Main;
    TNativeWindow* Owner = nullptr; // a dialog's: the main window
    TColor Color = clBtnFace; // fills what has not been painted yet
    const TProgramIdentity* Program = nullptr; // outlives every window
};
