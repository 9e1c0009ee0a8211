// skelmira.exe as a user meets it: the behaviours every backend shares, and
// the user's colours.
#include "SharedBehaviours.h"
#include "Win32Driver.h"

#include <algorithm>

std::unique_ptr<TProgramDriver> MakeProgramDriver()
{
    return std::make_unique<Win32Driver>();
}

INSTANTIATE_SHARED_BEHAVIOURS(Windows);

namespace {

// The screen's pixels in r, 0x00RRGGBB.
std::vector<std::uint32_t> ScreenPixels(const RECT& r)
{
    int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    const auto* words = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> pixels(words, words + w * h);
    for (std::uint32_t& p : pixels)
        p &= 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

TEST(WindowsLook, AHighContrastSchemeGivesABlackFaceAndLightText)
{
    // What Windows sets for "High Contrast Black": no visual style, the user's colours.
    const wchar_t* colors = L"Control Panel\\Colors";
    RegistryValue theme(L"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", L"ThemeActive", L"0");
    RegistryValue face(colors, L"ButtonFace", L"0 0 0"), text(colors, L"ButtonText", L"255 255 255"),
        windowText(colors, L"WindowText", L"255 255 255"), window(colors, L"Window", L"0 0 0"),
        light(colors, L"ButtonHilight", L"255 255 255"), shadow(colors, L"ButtonShadow", L"128 128 128");
    Win32Driver program;
    ASSERT_NO_FATAL_FAILURE(program.Start(TProgramKind::Skelmira));
    POINT origin{0, 0};
    ClientToScreen(program.Window(), &origin);
    // The face beside the captions, and the caption "Clear" on its button.
    std::vector<std::uint32_t> corner = ScreenPixels({origin.x, origin.y, origin.x + 8, origin.y + 8});
    EXPECT_EQ(corner[0], 0x000000u);
    std::vector<std::uint32_t> clear = ScreenPixels({origin.x + 14, origin.y + 50, origin.x + 85, origin.y + 63});
    EXPECT_GT(std::count(clear.begin(), clear.end(), 0xFFFFFFu), 10) << "no light caption on the black face";
    // The plot stays a white picture.
    EXPECT_EQ(ScreenPixels({origin.x + 20, origin.y + 75, origin.x + 21, origin.y + 76})[0], 0xFFFFFFu);
    program.Close();
    EXPECT_EQ(program.ExitStatus(), 0);
}

} // namespace
