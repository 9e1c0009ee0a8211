// skelmira.exe as a user meets it: the behaviours every backend shares, the
// user's colours, and the icon and version Explorer shows.
#include "SharedBehaviours.h"
#include "Win32Driver.h"

#include <algorithm>
#include <utility>

std::unique_ptr<TProgramDriver> MakeProgramDriver()
{
    return std::make_unique<Win32Driver>();
}

INSTANTIATE_SHARED_BEHAVIOURS(Windows);

namespace {

// A scheme as the system's display settings apply one: the session's colours
// (SetSysColors; Wine keeps them for the session over the registry's, as
// Windows does) and the registry's, with the visual style off.
class ColorScheme {
public:
    ColorScheme(std::vector<int> roles, std::vector<COLORREF> colors) : roles_(std::move(roles))
    {
        for (int role : roles_)
            before_.push_back(GetSysColor(role));
        SetSysColors(static_cast<int>(roles_.size()), roles_.data(), colors.data());
    }
    ~ColorScheme() { SetSysColors(static_cast<int>(roles_.size()), roles_.data(), before_.data()); }

private:
    std::vector<int> roles_;
    std::vector<COLORREF> before_;
};

TEST(WindowsLook, AHighContrastSchemeGivesABlackFaceAndLightText)
{
    // What Windows sets for "High Contrast Black": no visual style, the user's colours.
    const wchar_t* colors = L"Control Panel\\Colors";
    RegistryValue theme(L"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", L"ThemeActive", L"0");
    RegistryValue face(colors, L"ButtonFace", L"0 0 0"), text(colors, L"ButtonText", L"255 255 255"),
        windowText(colors, L"WindowText", L"255 255 255"), window(colors, L"Window", L"0 0 0"),
        light(colors, L"ButtonHilight", L"255 255 255"), shadow(colors, L"ButtonShadow", L"128 128 128");
    ColorScheme scheme({COLOR_BTNFACE, COLOR_BTNTEXT, COLOR_WINDOWTEXT, COLOR_WINDOW, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW},
                       {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255),
                        RGB(128, 128, 128)});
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

std::wstring VersionString(const std::vector<BYTE>& info, const wchar_t* name)
{
    void* value = nullptr;
    UINT length = 0;
    std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || !length)
        return L"(none)";
    return static_cast<const wchar_t*>(value);
}

TEST(WindowsPackage, TheProgramCarriesItsIconAndVersion)
{
    std::wstring exe = WindowsPath(SKELMIRA_EXE);
    // The icon Explorer and the Start menu show, at the system's two sizes.
    ASSERT_GE(ExtractIconExW(exe.c_str(), -1, nullptr, nullptr, 0), 1u);
    HICON large = nullptr, small = nullptr;
    ASSERT_EQ(ExtractIconExW(exe.c_str(), 0, &large, &small, 1), 2u);
    for (auto [icon, side] : {std::pair{large, GetSystemMetrics(SM_CXICON)}, std::pair{small, GetSystemMetrics(SM_CXSMICON)}}) {
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, side);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
    DWORD size = GetFileVersionInfoSizeW(exe.c_str(), nullptr);
    ASSERT_GT(size, 0u) << "no version information";
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));
    EXPECT_EQ(VersionString(info, L"ProductName"), L"Skelmira");
    EXPECT_EQ(VersionString(info, L"FileDescription"), L"Skelmira");
    EXPECT_EQ(VersionString(info, L"ProductVersion"), L"1.0");
    EXPECT_EQ(VersionString(info, L"LegalCopyright"),
              L"This is free and unencumbered software released into the public domain.");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

} // namespace
