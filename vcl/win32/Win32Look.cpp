// The system's colours by GetSysColor, the visual style by uxtheme.
#include "Win32Look.h"

namespace {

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

} // namespace

void Win32Look::Refresh(bool themeChanged)
{
    TPalette palette = ClassicPalette;
    for (std::size_t i = 0; i < SystemColorCount; ++i) {
        COLORREF c = GetSysColor(SysColorIndex[i]); // 0x00BBGGRR
        palette.Colors[i] = static_cast<TColor>(GetRValue(c)) << 16 | static_cast<TColor>(GetGValue(c)) << 8 |
                            GetBValue(c);
    }
    bool wasThemed = button_ || status_;
    CloseThemes();
    // High contrast is drawn with the user's colours alone, as Windows
    // draws its own controls then.
    if (IsThemeActive() && !HighContrast()) {
        button_ = OpenThemeData(nullptr, L"Button");
        status_ = OpenThemeData(nullptr, L"Status");
    }
    if (themeChanged || palette != palette_ || wasThemed != (button_ || status_))
        ++generation_;
    palette_ = palette;
}

void Win32Look::CloseThemes()
{
    for (HTHEME* theme : {&button_, &status_})
        if (*theme) {
            CloseThemeData(*theme);
            *theme = nullptr;
        }
}
