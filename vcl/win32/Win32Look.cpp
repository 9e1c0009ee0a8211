// The system's colours by GetSysColor, the visual style by uxtheme (loaded
// from the system folder).
#include "Win32Look.h"

#include "Win32SystemDll.h"

namespace {

// Entry i fills palette.Colors[i] in Refresh, so this order must stay that of the palette's
// colours.
constexpr int SysColorIndex[SystemColorCount] = {
    COLOR_BTNFACE, COLOR_BTNTEXT, COLOR_BTNHIGHLIGHT, COLOR_3DLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW,
    COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_GRAYTEXT,
};

bool HighContrast()
{
    HIGHCONTRASTW contrast{sizeof contrast, 0, nullptr};
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

// All or nothing: one missing function gives an empty table, so a caller that finds IsThemeActive
// set can rely on the other four.
Win32UxTheme LoadUxTheme()
{
    Win32UxTheme ux{};
    HMODULE module = LoadSystemDll(L"uxtheme.dll");
    if (!LoadFunction(module, "IsThemeActive", ux.IsThemeActive) ||
        !LoadFunction(module, "OpenThemeData", ux.OpenThemeData) ||
        !LoadFunction(module, "CloseThemeData", ux.CloseThemeData) ||
        !LoadFunction(module, "DrawThemeBackground", ux.DrawThemeBackground) ||
        !LoadFunction(module, "GetThemePartSize", ux.GetThemePartSize))
        return {};
    return ux;
}

} // namespace

const Win32UxTheme* Win32UxTheme::Get()
{
    static const Win32UxTheme ux = LoadUxTheme(); // the UI thread's, once
    return ux.IsThemeActive ? &ux : nullptr;
}

// Rebuilds colours and theme handles, comparing them with the old ones before those are
// overwritten, and counts at most one change a call.
void Win32Look::Refresh(bool themeChanged)
{
    TPalette palette = ClassicPalette;
    for (std::size_t i = 0; i < SystemColorCount; ++i) {
        COLORREF c = GetSysColor(SysColorIndex[i]); // 0x00BBGGRR
        // The red and blue bytes change places: 0x00D8E9EC from the system becomes 0x00ECE9D8.
        palette.Colors[i] = static_cast<TColor>(GetRValue(c)) << 16 | static_cast<TColor>(GetGValue(c)) << 8 |
                            GetBValue(c);
    }
    // Taken before CloseThemes clears both handles, or a style being switched off would go
    // unnoticed.
    bool wasThemed = button_ || status_;
    CloseThemes();
    // High contrast is drawn with the user's colours alone, as Windows
    // draws its own controls then.
    if (uxTheme_ && uxTheme_->IsThemeActive() && !HighContrast()) {
        button_ = uxTheme_->OpenThemeData(nullptr, L"Button");
        status_ = uxTheme_->OpenThemeData(nullptr, L"Status");
    }
    // A switch between two styles can leave the colours and the presence of handles the same, so
    // themeChanged counts by itself.
    if (themeChanged || palette != palette_ || wasThemed != (button_ || status_))
        ++generation_;
    palette_ = palette;
}

// Closed handles are set to null, so a repeated call does nothing; a handle that is set implies
// uxTheme_ is too.
void Win32Look::CloseThemes()
{
    for (HTHEME* theme : {&button_, &status_})
        if (*theme) {
            uxTheme_->CloseThemeData(*theme);
            *theme = nullptr;
        }
}
