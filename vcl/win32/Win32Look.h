// What the user chose windows to look like: the system's colours (a scheme,
// a theme's, high contrast) and, where a visual style is active and high
// contrast is not, the style's parts for buttons and status bars.
#pragma once

#include "Painter.h"

#include <windows.h>
#include <uxtheme.h>

// The visual style's functions, from the system folder's uxtheme.dll
// (Win32SystemDll.h): an import of it would be searched for beside the
// program first.
struct Win32UxTheme {
    decltype(&::IsThemeActive) IsThemeActive;
    decltype(&::OpenThemeData) OpenThemeData;
    decltype(&::CloseThemeData) CloseThemeData;
    decltype(&::DrawThemeBackground) DrawThemeBackground;
    decltype(&::GetThemePartSize) GetThemePartSize;
    // Loaded once; nullptr where the system has none.
    static const Win32UxTheme* Get();
};

class Win32Look {
public:
    Win32Look() { Refresh(); }
    ~Win32Look() { CloseThemes(); }
    Win32Look(const Win32Look&) = delete;
    Win32Look& operator=(const Win32Look&) = delete;

    const TPalette& Palette() const { return palette_; }
    // The style's data for part; nullptr: draw it the classic way.
    HTHEME ThemeFor(TFacePart part) const { return part == TFacePart::PushButton ? button_ : status_; }
    // What draws it; there wherever ThemeFor gives data.
    const Win32UxTheme& UxTheme() const { return *uxTheme_; }
    // Reads it all again, after the system said something changed (a new
    // theme: always a change); Generation counts the changes.
    void Refresh(bool themeChanged = false);
    unsigned Generation() const { return generation_; }

private:
    void CloseThemes();

    const Win32UxTheme* uxTheme_ = Win32UxTheme::Get();
    TPalette palette_ = ClassicPalette;
    HTHEME button_ = nullptr;
    HTHEME status_ = nullptr;
    unsigned generation_ = 0;
};
