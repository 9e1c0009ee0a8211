// The Win32 backend under the main window: its frame and system menu, its
// pixels read back from the window, keys as the core gets them, text at the
// boundary, the system's error box, a change of resolution, the system's
// colours changed live, the visual style, and messages sent while the loop
// waits.
#include "Application.h"
#include "Project1Icon.h"
#include "Unit1.h"
#include "Win32Pixels.h"
#include "Win32Window.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

struct Win32Backend : testing::Test {
    void SetUp() override
    {
        app = std::make_unique<TApplication>(CreatePlatform());
        app->SetTitle("Skelmira");
        app->SetIcon(SkelmiraIcon);
        app->CreateForm(Form1);
        form = Form1;
        form->Show();
        Pump();
    }
    void TearDown() override
    {
        app.reset();
        Form1 = nullptr;
    }

    HWND Handle() const { return dynamic_cast<Win32Window*>(form->Window())->Handle(); }
    TPlatform& Platform() const { return *app->Platform(); }

    // Handles whatever is waiting and paints, without ever blocking.
    void Pump() { app->ProcessMessages(); }

    // The client area as the window shows it, 0x00RRGGBB.
    std::vector<std::uint32_t> Pixels(int& width, int& height) const
    {
        RECT client;
        GetClientRect(Handle(), &client);
        width = client.right;
        height = client.bottom;
        HDC window = GetDC(Handle());
        std::vector<std::uint32_t> pixels = CopyPixels(window, 0, 0, width, height);
        ReleaseDC(Handle(), window);
        return pixels;
    }

    std::unique_ptr<TApplication> app;
    TForm1* form = nullptr;
};

// Wine puts "About Wine" in every system menu; Windows has no such item.
constexpr UINT WineAbout = 0xF141;

TEST_F(Win32Backend, FrameIsTheClassicDialogAtItsDesignedPlace)
{
    LONG style = GetWindowLongW(Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_TRUE(GetWindowLongW(Handle(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);

    std::vector<UINT> commands;
    HMENU menu = GetSystemMenu(Handle(), FALSE);
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (UINT id = GetMenuItemID(menu, i); id != 0 && id != WineAbout) // 0: a separator
            commands.push_back(id);
    EXPECT_EQ(commands, (std::vector<UINT>{SC_MOVE, SC_CLOSE}));

    RECT client;
    GetClientRect(Handle(), &client);
    POINT origin{0, 0};
    ClientToScreen(Handle(), &origin);
    EXPECT_EQ(client.right, 327);
    EXPECT_EQ(client.bottom, 413);
    EXPECT_EQ(origin.x, 205);
    EXPECT_EQ(origin.y, 221);
    wchar_t caption[64];
    GetWindowTextW(Handle(), caption, 64);
    EXPECT_STREQ(caption, L"Skelmira");
    EXPECT_NE(SendMessageW(Handle(), WM_GETICON, ICON_SMALL, 0), 0);
}

TEST_F(Win32Backend, WindowShowsTheLayersWordsAsTheyAre)
{
    int w, h;
    std::vector<std::uint32_t> before = Pixels(w, h);
    auto at = [&](const std::vector<std::uint32_t>& p, int x, int y) { return p[static_cast<std::size_t>(y * w + x)]; };
    const TPalette& system = Platform().Palette();
    EXPECT_EQ(at(before, 5, 5), system(clBtnFace));
    EXPECT_EQ(at(before, 12, 68), system(clBtnHighlight)); // the panel's raised outer bevel
    EXPECT_EQ(at(before, 13, 69), system(clBtnShadow)); // and its lowered inner one
    for (int y = 70; y < 370; ++y)
        for (int x = 14; x < 314; ++x)
            ASSERT_EQ(at(before, x, y), clWhite) << x << ", " << y;

    form->Button2->Click();
    Pump();
    std::vector<std::uint32_t> after = Pixels(w, h);
    const TBitmap* plot = form->Image1->Picture()->Bitmap();
    ASSERT_NE(plot, nullptr);
    int black = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) {
            ASSERT_EQ(at(after, 14 + x, 70 + y), plot->Pixel(x, y)) << x << ", " << y;
            black += plot->Pixel(x, y) == clBlack;
        }
    EXPECT_GT(black, 0);
}

struct KeyCase {
    const char* name;
    UINT message;
    WPARAM key;
    LPARAM flags;
    TEvent::Kind kind;
    TKey want;
    bool repeat;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

struct Win32Keys : Win32Backend, testing::WithParamInterface<KeyCase> {};

TEST_P(Win32Keys, ReachTheCoreAsItExpects)
{
    const KeyCase& c = GetParam();
    SendMessageW(Handle(), c.message, c.key, c.flags);
    ASSERT_FALSE(app->Queue().Empty());
    TEvent e = app->Queue().Pop();
    EXPECT_EQ(e.Type, c.kind);
    EXPECT_EQ(e.Key, c.want);
    EXPECT_EQ(e.Repeat, c.repeat);
    EXPECT_EQ(e.Window, form->Window());
}

constexpr LPARAM WasDown = 1L << 30;
INSTANTIATE_TEST_SUITE_P(
    Keys, Win32Keys,
    testing::Values(KeyCase{"SpacePressed", WM_KEYDOWN, VK_SPACE, 1, TEvent::Kind::KeyDown, TKey::Space, false},
                    KeyCase{"SpaceRepeated", WM_KEYDOWN, VK_SPACE, WasDown | 1, TEvent::Kind::KeyDown, TKey::Space, true},
                    KeyCase{"SpaceReleased", WM_KEYUP, VK_SPACE, WasDown | (1L << 31) | 1, TEvent::Kind::KeyUp,
                            TKey::Space, false},
                    KeyCase{"Tab", WM_KEYDOWN, VK_TAB, 1, TEvent::Kind::KeyDown, TKey::Tab, false},
                    KeyCase{"Enter", WM_KEYDOWN, VK_RETURN, 1, TEvent::Kind::KeyDown, TKey::Enter, false},
                    KeyCase{"Escape", WM_KEYDOWN, VK_ESCAPE, 1, TEvent::Kind::KeyDown, TKey::Escape, false},
                    KeyCase{"Letter", WM_KEYDOWN, 'A', 1, TEvent::Kind::KeyDown, TKey::Other, false}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(Win32Text, IsUtf16AtTheBoundary)
{
    struct Case {
        const char* utf8;
        std::wstring utf16;
    };
    const Case cases[] = {
        {"", L""},
        {"Rand Count : 1000", L"Rand Count : 1000"},
        {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x93 \xE2\x80\x9Cx\xE2\x80\x9D", L"Gr\u00FC\u00DFe \u2013 \u201Cx\u201D"},
        {"\xF0\x9F\x8E\xB2", L"\U0001F3B2"}, // beyond 16 bits: a surrogate pair
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf16(c.utf8), c.utf16) << c.utf8;
}

TEST_F(Win32Backend, ErrorBoxIsTheSystemsOwnModalOverTheMainWindow)
{
    std::atomic<bool> mainDisabled{false};
    std::wstring caption, text;
    HWND main = Handle();
    std::thread user([&] {
        // The box belongs to the main thread; this one reads it and says OK.
        HWND box = nullptr;
        for (int i = 0; i < 500 && !box; ++i, Sleep(10))
            box = FindWindowW(L"#32770", L"Skelmira");
        if (!box)
            return;
        wchar_t buffer[256] = L"";
        GetWindowTextW(box, buffer, 256);
        caption = buffer;
        GetDlgItemTextW(box, 0xFFFF, buffer, 256); // the message's static control
        text = buffer;
        mainDisabled = !IsWindowEnabled(main);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    app->ShowException(Exception("the plot could not be drawn"));
    user.join();
    EXPECT_EQ(caption, L"Skelmira");
    EXPECT_EQ(text, L"the plot could not be drawn.");
    EXPECT_TRUE(mainDisabled);
    EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(Win32Backend, ChangeOfResolutionScalesTheLayout)
{
    RECT suggested{300, 200, 300 + 600, 200 + 700};
    SendMessageW(Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    Pump();
    EXPECT_EQ(form->PixelsPerInch(), 144);
    EXPECT_EQ(form->Width(), 491); // 327 x 1.5, rounded
    EXPECT_EQ(form->Height(), 620); // 413 x 1.5, rounded
    EXPECT_EQ(form->Button2->Width(), 113);
    EXPECT_EQ(form->Button2->Font().Height, -17);
    RECT client;
    GetClientRect(Handle(), &client);
    EXPECT_EQ(client.right, 491);
    EXPECT_EQ(client.bottom, 620);
    POINT origin{0, 0};
    ClientToScreen(Handle(), &origin);
    EXPECT_EQ(form->Left(), origin.x);
    EXPECT_EQ(form->Top(), origin.y);
}

// Each change of resolution scales the layout as designed: a walk, and a
// resolution at which the window is bigger than the screen (Windows then
// suggests a rectangle that the screen holds), come back to 327 x 413
// exactly; one no screen has is ignored.
TEST_F(Win32Backend, EveryChangeOfResolutionScalesTheDesign)
{
    struct Case {
        const char* name;
        std::vector<int> walk;
    };
    const Case cases[] = {
        {"120, 144, 168, 192 and back to 96", {120, 144, 168, 192, 96}},
        {"480, clamped to the screen, and back to 96", {480, 96}},
        {"a resolution no screen has", {1}},
    };
    for (const Case& c : cases) {
        for (int dpi : c.walk) {
            RECT suggested{100, 100, 100 + MulDiv(333, dpi, 96), 100 + MulDiv(440, dpi, 96)};
            if (dpi == 480)
                suggested = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
            SendMessageW(Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
            Pump();
        }
        EXPECT_EQ(form->PixelsPerInch(), 96) << c.name;
        EXPECT_EQ(std::make_pair(form->Width(), form->Height()), std::make_pair(327, 413)) << c.name;
        EXPECT_EQ(form->Button2->BoundsRect(), (TRect{240, 48, 315, 65})) << c.name;
        RECT client;
        GetClientRect(Handle(), &client);
        EXPECT_EQ(std::make_pair(client.right, client.bottom), std::make_pair(327L, 413L)) << c.name;
    }
}

// Captions grow with the layout at every resolution, at start and after a
// live change: where the raster "MS Sans Serif" has no size near the one
// asked for (8 points at 192 dpi), the scalable face Windows maps the
// dialog face to stands in; at 96 dpi the raster face is kept.
TEST_F(Win32Backend, CaptionsGrowInProportionToTheResolution)
{
    auto inkHeight = [&] {
        Pump();
        int width = 0, height = 0;
        std::vector<std::uint32_t> pixels = Pixels(width, height);
        TRect r = form->Label3->BoundsRect();
        int top = height, bottom = -1;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                std::uint32_t p = pixels[static_cast<std::size_t>(y * width + x)];
                if ((p >> 16 & 0xFF) < 0x60 && (p >> 8 & 0xFF) < 0x60 && (p & 0xFF) < 0x60) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        return bottom - top + 1;
    };
    int at96 = inkHeight();
    ASSERT_GT(at96, 5);
    for (int dpi : {144, 192, 120, 96}) {
        RECT suggested{100, 100, 100 + MulDiv(333, dpi, 96), 100 + MulDiv(440, dpi, 96)};
        SendMessageW(Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        EXPECT_NEAR(inkHeight(), at96 * dpi / 96.0, 2.0) << dpi << " dpi";
    }
}

// The focus mark is hidden until the keyboard is used, as the system's own
// controls hide it (UISF_HIDEFOCUS), and shows from the first Tab or Alt on;
// where the user has asked for keyboard cues, it shows from the start.
TEST_F(Win32Backend, TheFocusMarkShowsOnceTheKeyboardIsUsed)
{
    // Pixels unlike the face along the focus mark's top edge, inside control.
    auto marked = [&](TControl& control) {
        Pump();
        int width = 0, height = 0;
        std::vector<std::uint32_t> pixels = Pixels(width, height);
        TRect r = control.FormRect().Inflated(-3);
        std::uint32_t face = pixels[static_cast<std::size_t>((r.Top + 1) * width + r.Left + 1)];
        int unlike = 0;
        for (int x = r.Left; x < r.Right; ++x)
            unlike += pixels[static_cast<std::size_t>(r.Top * width + x)] != face;
        return unlike;
    };
    BOOL before = FALSE;
    SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &before, 0);
    struct Case {
        const char* name;
        BOOL cues;
        UINT message;
        WPARAM key;
    };
    for (const Case& c : {Case{"Alt", FALSE, WM_SYSKEYDOWN, VK_MENU}, Case{"Tab", FALSE, WM_KEYDOWN, VK_TAB},
                          Case{"keyboard cues asked for", TRUE, 0, 0}}) {
        // For this session only: nothing is written to the user's settings.
        SystemParametersInfoW(SPI_SETKEYBOARDCUES, 0, reinterpret_cast<PVOID>(static_cast<INT_PTR>(c.cues)), 0);
        TearDown();
        SetUp();
        ASSERT_EQ(form->ActiveControl(), form->Button1);
        if (c.cues) {
            EXPECT_GT(marked(*form->Button1), 10) << c.name << ": not shown from the start";
            continue;
        }
        EXPECT_EQ(marked(*form->Button1), 0) << c.name << ": shown before any key";
        SendMessageW(Handle(), c.message, c.key, 0);
        SendMessageW(Handle(), c.message == WM_KEYDOWN ? WM_KEYUP : WM_SYSKEYUP, c.key, 0xC0000001);
        Pump();
        TControl* focused = form->ActiveControl();
        ASSERT_NE(focused, nullptr);
        EXPECT_GT(marked(*focused), 10) << c.name << ": not shown after the key";
    }
    SystemParametersInfoW(SPI_SETKEYBOARDCUES, 0, reinterpret_cast<PVOID>(static_cast<INT_PTR>(before)), 0);
}

TEST_F(Win32Backend, TheSystemsColoursChangedLiveRepaintTheWindow)
{
    const int roles[] = {COLOR_BTNFACE, COLOR_BTNTEXT, COLOR_WINDOWTEXT};
    const COLORREF before[] = {GetSysColor(roles[0]), GetSysColor(roles[1]), GetSysColor(roles[2])};
    const COLORREF contrast[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255)};
    ASSERT_TRUE(SetSysColors(3, roles, contrast)); // sends WM_SYSCOLORCHANGE to every window
    Pump();
    int w, h;
    std::vector<std::uint32_t> after = Pixels(w, h);
    SetSysColors(3, roles, before);
    Pump();
    EXPECT_EQ(after[5 * w + 5], 0x000000u);
    // The caption "Rand Count : 0" is written in the new text colour.
    TRect label = form->Label1->BoundsRect();
    int light = 0;
    for (int y = label.Top; y < label.Bottom; ++y)
        for (int x = label.Left; x < label.Right; ++x)
            light += after[static_cast<std::size_t>(y * w + x)] == 0xFFFFFF;
    EXPECT_GT(light, 10);
    std::vector<std::uint32_t> restored = Pixels(w, h);
    EXPECT_EQ(restored[5 * w + 5], Platform().Palette()(clBtnFace));
}

// A key held on a button, and the focus taken by another program: the
// system sends WM_CANCELMODE and WM_KILLFOCUS, which no posted message
// follows. The button is drawn raised again without waiting for one.
TEST_F(Win32Backend, AHeldButtonLetGoBySentMessagesIsDrawnRaisedAtOnce)
{
    TControl* button = form->ActiveControl();
    ASSERT_NE(button, nullptr);
    TRect r = button->FormRect();
    int w, h;
    auto face = [&] {
        std::vector<std::uint32_t> all = Pixels(w, h);
        std::vector<std::uint32_t> part;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                part.push_back(all[static_cast<std::size_t>(y * w + x)]);
        return part;
    };
    std::vector<std::uint32_t> raised = face();
    PostMessageW(Handle(), WM_KEYDOWN, VK_SPACE, 1);
    Pump();
    ASSERT_NE(face(), raised) << "Space did not press the button";

    std::atomic<bool> done{false}, sawRaised{false};
    HWND window = Handle();
    std::thread system([&] {
        SendMessageW(window, WM_CANCELMODE, 0, 0);
        SendMessageW(window, WM_KILLFOCUS, 0, 0);
        for (int i = 0; i < 500 && !sawRaised; ++i, Sleep(10))
            sawRaised = face() == raised;
        done = true;
        PostMessageW(window, WM_NULL, 0, 0); // lets the loop go, whatever it saw
    });
    while (!done)
        app->HandleMessage();
    system.join();
    EXPECT_TRUE(sawRaised) << "the pressed look waited for a posted message";
}

// Where a visual style is active (Wine's own, in the tests' prefix), a push
// button's face is the style's: its edge is what the style draws for it.
TEST_F(Win32Backend, AButtonsFaceIsTheVisualStylesWhereOneIsActive)
{
    if (!IsThemeActive())
        GTEST_SKIP() << "no visual style is active";
    HTHEME theme = OpenThemeData(nullptr, L"Button");
    ASSERT_NE(theme, nullptr);
    TRect r = form->Button2->FormRect(); // not focused: the normal face
    int bw = r.Width(), bh = r.Height();
    TestDib want(bw, bh);
    std::fill(want.Words(), want.Words() + bw * bh, Platform().Palette()(clBtnFace));
    RECT rect{0, 0, bw, bh};
    DrawThemeBackground(theme, want.Dc(), BP_PUSHBUTTON, PBS_NORMAL, &rect, nullptr);
    int w, h;
    std::vector<std::uint32_t> shown = Pixels(w, h);
    // The two outer rings: the caption and the focus mark lie inside them.
    int differ = 0;
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            if (x < 2 || y < 2 || x >= bw - 2 || y >= bh - 2)
                differ += want.At(x, y) != shown[static_cast<std::size_t>((r.Top + y) * w + r.Left + x)];
    EXPECT_EQ(differ, 0);
    CloseThemeData(theme);
}

} // namespace
