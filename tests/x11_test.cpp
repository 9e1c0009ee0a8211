// The real programs on their own Xvfb: window properties, painting, XTest
// clicks and keys, the modal error box, closing, and a server that dies.
// GoogleTest's templates first: Xlib's macros (None, Bool) would break them.
#include "SharedBehaviours.h"
#include "X11Harness.h"

#include "FixedClock.h"
#include "Project1Icon.h"
#include "Skelmira.h"
#include "XProxy.h"

#include <X11/Xproto.h>
#include <X11/keysym.h>

#include <elf.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <optional>
#include <thread>
#include <poll.h>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

constexpr unsigned long White = 0xFFFFFF, Black = 0x000000, Shadow = 0x808080;
constexpr int PlotX = 14, PlotY = 70; // Image1 in the window: panel (12, 68) + (2, 2)

class Skelmira : public testing::Test {
protected:
    void SetUp() override
    {
        server.Start();
        program = Child::Start({SKELMIRA_BINARY}, server.display, "skelmira");
        window = FindWindow(server.dpy, "Skelmira");
        ASSERT_NE(window, 0u) << Child::Read(program.err);
        // Painted: the panel's lowered inner bevel is there.
        ASSERT_TRUE(Eventually([&] { return Shot(server.dpy, window, 13, 69, 1, 1).At(0, 0) == Shadow; }));
    }
    void TearDown() override
    {
        program.Kill();
        server.Stop();
    }
    int PlotBlack() { return Shot(server.dpy, window, PlotX, PlotY, 300, 300).Count(Black); }

    Server server;
    Child program;
    Window window = 0;
};

// The shared behaviours, by XTEST on an Xvfb of the driver's own (no window
// manager: the program's windows are the root's mapped children).
class X11Driver : public TProgramDriver {
public:
    ~X11Driver() override
    {
        program.Kill();
        server.Stop();
    }
    void Start(TProgramKind kind) override
    {
        server.Start();
        bool demo = kind == TProgramKind::Demo;
        program = Child::Start({demo ? DEMO_BINARY : SKELMIRA_BINARY}, server.display, demo ? "demo" : "skelmira");
        window = FindWindow(server.dpy, demo ? "Demo" : "Skelmira");
        ASSERT_NE(window, 0u) << Child::Read(program.err);
        // Painted: the demo's first button, or the panel's lowered inner bevel.
        ASSERT_TRUE(Eventually([&] {
            return demo ? Shot(server.dpy, window, 10, 20, 1, 1).At(0, 0) == White
                        : Shot(server.dpy, window, 13, 69, 1, 1).At(0, 0) == Shadow;
        }));
    }
    std::string Title() override { return Property(server.dpy, window, "_NET_WM_NAME"); }
    std::pair<int, int> ClientSize() override
    {
        XWindowAttributes a;
        XGetWindowAttributes(server.dpy, window, &a);
        return {a.width, a.height};
    }
    bool FixedSize() override
    {
        XSizeHints hints;
        long supplied;
        auto [width, height] = ClientSize();
        return XGetWMNormalHints(server.dpy, window, &hints, &supplied) && (hints.flags & PMinSize)
            && (hints.flags & PMaxSize) && hints.min_width == width && hints.max_width == width
            && hints.min_height == height && hints.max_height == height;
    }
    void Click(int x, int y) override { ::Click(server.dpy, window, x, y); }
    // To the program's topmost window, as a window manager gives a new dialog the focus.
    void Key(TUserKey key, bool down) override
    {
        static const KeySym syms[] = {XK_Tab, XK_ISO_Left_Tab, XK_space, XK_Return};
        KeyDown(server.dpy, Windows().back(), syms[static_cast<int>(key)], down);
    }
    int PlotPoints() override
    {
        Shot panel(server.dpy, window, PlotX - 2, PlotY - 2, 304, 304);
        return PlotPointsIn([&](int x, int y) { return static_cast<std::uint32_t>(panel.At(x, y)); });
    }
    int WindowCount() override { return static_cast<int>(Windows().size()); }
    void Close() override { SendDeleteWindow(server.dpy, window); }
    int ExitStatus() override { return program.Wait(); }
    std::string Errors() override { return Child::Read(program.err); }

private:
    // The program's windows, bottom to top: on this server there are no others.
    std::vector<Window> Windows()
    {
        std::vector<Window> shown = MappedWindows(server.dpy);
        if (shown.empty())
            shown.push_back(window);
        return shown;
    }

    Server server;
    Child program;
    Window window = 0;
};

} // namespace

std::unique_ptr<TProgramDriver> MakeProgramDriver()
{
    return std::make_unique<X11Driver>();
}

namespace {

INSTANTIATE_SHARED_BEHAVIOURS(X11);

TEST_F(Skelmira, WindowHasItsSizeHintsAndTitle)
{
    Display* dpy = server.dpy;
    XWindowAttributes a;
    XGetWindowAttributes(dpy, window, &a);
    EXPECT_EQ(a.width, 327);
    EXPECT_EQ(a.height, 413);
    EXPECT_EQ(a.x, 205);
    EXPECT_EQ(a.y, 221);
    XSizeHints hints;
    long supplied;
    ASSERT_TRUE(XGetWMNormalHints(dpy, window, &hints, &supplied));
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_TRUE(hints.flags & PMaxSize);
    EXPECT_EQ(hints.min_width, 327);
    EXPECT_EQ(hints.max_width, 327);
    EXPECT_EQ(hints.min_height, 413);
    EXPECT_EQ(hints.max_height, 413);
    std::vector<long> motif;
    Property(dpy, window, "_MOTIF_WM_HINTS", nullptr, &motif);
    ASSERT_EQ(motif.size(), 5u);
    EXPECT_EQ(motif[1], 4 | 32); // move and close only
    EXPECT_EQ(motif[2], 2 | 8 | 16); // border, title, menu: no minimise or maximise
    XClassHint cls;
    ASSERT_TRUE(XGetClassHint(dpy, window, &cls));
    EXPECT_STREQ(cls.res_name, "skelmira");
    EXPECT_STREQ(cls.res_class, "Skelmira");
    XFree(cls.res_name);
    XFree(cls.res_class);
    EXPECT_EQ(Property(dpy, window, "_NET_WM_ICON_NAME"), "Skelmira");
    Atom* protocols;
    int n = 0;
    ASSERT_TRUE(XGetWMProtocols(dpy, window, &protocols, &n));
    ASSERT_EQ(n, 1);
    EXPECT_EQ(protocols[0], XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    XFree(protocols);
}

TEST_F(Skelmira, FacesAndBevelsWhereTheLayoutPutsThem)
{
    Shot shot(server.dpy, window, 0, 0, 327, 413);
    struct Expect {
        int x, y;
        unsigned long color;
        const char* what;
    };
    const Expect expected[] = {
        {2, 2, 0xC0C0C0, "form face"},
        {12, 68, White, "panel raised outer bevel, top-left"},
        {315, 371, Shadow, "panel raised outer bevel, bottom-right"},
        {13, 69, Shadow, "panel lowered inner bevel, top-left"},
        {314, 370, White, "panel lowered inner bevel, bottom-right"},
        {PlotX, PlotY, White, "plot, top-left"},
        {PlotX + 299, PlotY + 299, White, "plot, bottom-right"},
        {240, 48, White, "plot button highlight"},
        {314, 64, Black, "plot button dark shadow"},
        {313, 63, Shadow, "plot button shadow"},
        {250, 50, 0xC0C0C0, "plot button face"},
        {0, 396, Shadow, "status panel, sunken"},
    };
    for (const Expect& e : expected)
        EXPECT_EQ(shot.At(e.x, e.y), e.color) << e.what << " at (" << e.x << ", " << e.y << ")";
    EXPECT_EQ(shot.Count(Black) > 0, true); // captions are drawn
}

TEST_F(Skelmira, LosingTheFocusLetsGoOfAHeldButton)
{
    auto pressedLook = [&] { return Shot(server.dpy, window, 240, 48, 1, 1).At(0, 0) == Black; };
    Key(server.dpy, window, XK_Tab);
    KeyDown(server.dpy, window, XK_space, true);
    ASSERT_TRUE(Eventually(pressedLook));
    XSetInputFocus(server.dpy, PointerRoot, RevertToNone, CurrentTime);
    XSync(server.dpy, False);
    EXPECT_TRUE(Eventually([&] { return !pressedLook(); }));
    KeyDown(server.dpy, window, XK_space, false);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(PlotBlack(), 0);
}

TEST_F(Skelmira, WindowCarriesItsIconInThreeSizes)
{
    std::vector<long> icon;
    Atom type = 0;
    Property(server.dpy, window, "_NET_WM_ICON", &type, &icon);
    EXPECT_EQ(type, XA_CARDINAL);
    std::size_t at = 0;
    for (int size : {16, 32, 48}) {
        ASSERT_GE(icon.size(), at + 2 + static_cast<std::size_t>(size * size)) << size;
        EXPECT_EQ(icon[at], size);
        EXPECT_EQ(icon[at + 1], size);
        TBitmap expected = SkelmiraIcon(size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                ASSERT_EQ(static_cast<unsigned long>(icon[at + 2 + static_cast<std::size_t>(y * size + x)]) & 0xFFFFFFFF,
                          0xFF000000ul | expected.Pixel(x, y))
                    << size << " at " << x << ", " << y;
        at += 2 + static_cast<std::size_t>(size * size);
    }
    EXPECT_EQ(at, icon.size());
}

// Started by a launcher with a startup id, the window names it, and once it
// shows, a "remove" message for that id reaches whoever listens on the root
// window (a launcher's busy cursor ends at once). The id here needs quoting.
TEST(SkelmiraLaunched, EndsTheLaunchersStartupNotification)
{
    Server server;
    server.Start();
    Display* dpy = server.dpy;
    XSelectInput(dpy, DefaultRootWindow(dpy), PropertyChangeMask);
    Atom begin = XInternAtom(dpy, "_NET_STARTUP_INFO_BEGIN", False), more = XInternAtom(dpy, "_NET_STARTUP_INFO", False);
    const std::string id = "launcher \"7\"\\_TIME1234";
    Child program = Child::Start({SKELMIRA_BINARY}, server.display, "startup", false, {"DESKTOP_STARTUP_ID=" + id});
    Window window = FindWindow(dpy, "Skelmira");
    ASSERT_NE(window, 0u) << Child::Read(program.err);
    EXPECT_EQ(Property(dpy, window, "_NET_STARTUP_ID"), id);
    // Each sender's pieces joined, up to the nul that ends a message.
    std::map<Window, std::string> joining;
    std::vector<std::string> messages;
    EXPECT_TRUE(Eventually([&] {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type != ClientMessage || (e.xclient.message_type != begin && e.xclient.message_type != more))
                continue;
            std::string& text = joining[e.xclient.window];
            if (e.xclient.message_type == begin)
                text.clear();
            std::string piece(e.xclient.data.b, 20);
            std::size_t end = piece.find('\0');
            text += piece.substr(0, end);
            if (end != std::string::npos)
                messages.push_back(text);
        }
        return !messages.empty();
    }));
    EXPECT_EQ(messages, std::vector<std::string>{"remove: ID=\"launcher \\\"7\\\"\\\\_TIME1234\""});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    while (XPending(dpy)) { // and only once
        XEvent e;
        XNextEvent(dpy, &e);
        EXPECT_FALSE(e.type == ClientMessage && e.xclient.message_type == begin);
    }
}

TEST_F(Skelmira, ALostServerEndsTheProgramWithAMessage)
{
    server.Stop();
    int status = program.Wait();
    EXPECT_NE(status, -1) << "still running";
    EXPECT_NE(status, 0);
    EXPECT_LT(status, 128) << "ended by a signal";
    EXPECT_NE(Child::Read(program.err).find("lost the connection to the X server"), std::string::npos)
        << Child::Read(program.err);
}

// At 144 dpi the window is 491 x 620; a 1366 x 768 screen cannot hold it at
// its designed (205, 221).
// A colour as the visual can show it: each channel cut to the visual's bits.
unsigned long AsShown(Display* dpy, unsigned long rgb)
{
    Visual* v = DefaultVisual(dpy, DefaultScreen(dpy));
    if (v->c_class != TrueColor && v->c_class != DirectColor)
        return rgb;
    auto cut = [](unsigned long value, unsigned long mask) {
        unsigned long max = Field(mask).second;
        return ((value * max + 127) / 255 * 255 + max / 2) / max;
    };
    return cut(rgb >> 16 & 0xFF, v->red_mask) << 16 | cut(rgb >> 8 & 0xFF, v->green_mask) << 8 | cut(rgb & 0xFF, v->blue_mask);
}

// The plot the fixed clock's presses make: each press's pairs (r(n),
// r(n+1)) of the generator's exact sequence, as pixels of the 300 x 300 plot.
class TPlotModel {
public:
    TPlotModel() : generator_(ClockSeed(FixedClockMs)) {}
    // One press; the first pixel it sets that was not set before.
    std::pair<int, int> Press()
    {
        std::pair<int, int> first{-1, -1};
        int x = generator_.Next(300);
        for (int i = 0; i < 1000; ++i) {
            int y = generator_.Next(300);
            if (!At(x, y)) {
                ++set_;
                if (first.first < 0)
                    first = {x, y};
            }
            pixels_[static_cast<std::size_t>(y * 300 + x)] = true;
            x = y;
        }
        return first;
    }
    bool At(int x, int y) const { return pixels_[static_cast<std::size_t>(y * 300 + x)]; }
    int Set() const { return set_; }

private:
    TSkelmira generator_;
    std::vector<bool> pixels_ = std::vector<bool>(300 * 300, false);
    int set_ = 0;
};

class Depths : public testing::TestWithParam<int> {};

TEST_P(Depths, ThePlotIsTheBitmapPixelForPixelAndTheFaceAndTextAreThere)
{
    Server server;
    server.Start("1024x768x" + std::to_string(GetParam()));
    Display* dpy = server.dpy;
    Child program = Child::Start({FIXED_CLOCK_BINARY}, server.display, "depth");
    Window window = FindWindow(dpy, "Skelmira");
    ASSERT_NE(window, 0u) << Child::Read(program.err);
    unsigned long face = AsShown(dpy, 0xC0C0C0);
    ASSERT_TRUE(Eventually([&] { return Shot(dpy, window, 13, 69, 1, 1).At(0, 0) == AsShown(dpy, 0x808080); }));

    // Three presses of the generator's exact sequence, seeded at the fixed time.
    TPlotModel expected;
    for (int press = 0; press < 3; ++press) {
        expected.Press();
        Click(dpy, window, 277, 56);
    }
    int blackExpected = expected.Set();
    auto black = [&] {
        Shot plot(dpy, window, PlotX, PlotY, 300, 300);
        int n = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                n += plot.At(x, y) == 0;
        return n;
    };
    ASSERT_TRUE(Eventually([&] { return black() == blackExpected; })) << black() << " black, not " << blackExpected;
    Shot plot(dpy, window, PlotX, PlotY, 300, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(plot.At(x, y), expected.At(x, y) ? 0ul : 0xFFFFFFul)
                << "at " << x << ", " << y;

    Shot whole(dpy, window, 0, 0, 327, 413);
    EXPECT_EQ(whole.At(2, 2), face);
    EXPECT_EQ(whole.At(200, 30), face);
    int ink = 0; // the heading's glyphs
    for (int y = 8; y < 21; ++y)
        for (int x = 12; x < 197; ++x)
            ink += (whole.At(x, y) & 0xC0C0C0) == 0;
    EXPECT_GT(ink, 100);
    EXPECT_LT(ink, 185 * 13 / 2) << "a solid box, not glyphs";
}

INSTANTIATE_TEST_SUITE_P(X11, Depths, testing::Values(8, 15, 16, 24, 30),
                         [](const testing::TestParamInfo<int>& info) { return "Depth" + std::to_string(info.param); });

// A fontconfig file of the test's own, named name: the fonts of folder alone,
// with the system's rules (its aliases) where asked; its path.
std::string FontsOnlyFrom(const std::string& name, const std::string& folder, bool systemRules)
{
    std::string config = testing::TempDir() + name + ".conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?><fontconfig><dir>" << folder << "</dir>"
                          << (systemRules ? "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include>" : "")
                          << "<cachedir>" << testing::TempDir() << name << "-cache</cachedir></fontconfig>\n";
    return config;
}

TEST(SkelmiraWithOnlyDejaVu, CaptionsNeitherCollideNorSpillOutOfTheirButtons)
{
    // DejaVu Sans is wider than the Arial the layout was made for.
    std::string config = FontsOnlyFrom("dejavu-only", "/usr/share/fonts/truetype/dejavu", true);
    Server server;
    server.Start();
    Display* dpy = server.dpy;
    Child program = Child::Start({SKELMIRA_BINARY}, server.display, "dejavu", false, {"FONTCONFIG_FILE=" + config});
    Window window = FindWindow(dpy, "Skelmira");
    ASSERT_NE(window, 0u) << Child::Read(program.err);
    ASSERT_TRUE(Eventually([&] { return Shot(dpy, window, 13, 69, 1, 1).At(0, 0) == Shadow; }));
    Shot shot(dpy, window, 0, 0, 327, 413);
    auto inkIn = [&](int x, int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            if ((shot.At(x, y) & 0xC0C0C0) == 0)
                return true;
        return false;
    };
    // Between the heading and "[Plot of r(n), r(n+1)]" a run of clear columns
    // wider than any space between words.
    int clear = 0, longest = 0;
    for (int x = 150; x < 260; ++x) {
        clear = inkIn(x, 8, 22) ? 0 : clear + 1;
        longest = std::max(longest, clear);
    }
    EXPECT_GE(longest, 8) << "the heading runs into the plot's label";
    // Nothing of "1000 x Rand" or "Clear" outside their buttons.
    for (int x : {8, 9, 10, 11, 88, 89, 90, 91, 236, 237, 238, 239, 316, 317, 318, 319})
        EXPECT_FALSE(inkIn(x, 48, 65)) << "ink beside a button at x = " << x;
}

// A machine with only a bitmap face of Latin-1 (misc-fixed, as a kiosk may
// have): the program takes it, since it has every character the captions
// use, and shows the captions in it.
TEST(SkelmiraWithOnlyABitmapFace, StartsAndShowsItsCaptions)
{
    const std::string face = "/usr/share/fonts/X11/misc/6x13-ISO8859-1.pcf.gz";
    if (access(face.c_str(), F_OK) != 0)
        GTEST_SKIP() << face << " is not installed (xfonts-base)";
    std::string name = "bitmap-only-" + std::to_string(getpid()), folder = testing::TempDir() + name;
    mkdir(folder.c_str(), 0700);
    std::string link = folder + "/6x13-ISO8859-1.pcf.gz";
    unlink(link.c_str());
    ASSERT_EQ(symlink(face.c_str(), link.c_str()), 0);
    std::string config = FontsOnlyFrom(name, folder, false);
    Server server;
    server.Start();
    Display* dpy = server.dpy;
    Child program = Child::Start({SKELMIRA_BINARY}, server.display, "bitmap", false, {"FONTCONFIG_FILE=" + config});
    Window window = FindWindow(dpy, "Skelmira");
    ASSERT_NE(window, 0u) << Child::Read(program.err);
    ASSERT_TRUE(Eventually([&] { return Shot(dpy, window, 13, 69, 1, 1).At(0, 0) == Shadow; }));
    // Ink in every caption's row: the heading, the notice, both buttons, the count.
    Shot shot(dpy, window, 0, 0, 327, 413);
    auto ink = [&](int x0, int y0, int x1, int y1) {
        int dark = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                dark += (shot.At(x, y) & 0xC0C0C0) == 0;
        return dark;
    };
    EXPECT_GT(ink(12, 6, 200, 22), 50) << "the heading";
    EXPECT_GT(ink(12, 22, 150, 38), 30) << "the notice";
    EXPECT_GT(ink(14, 50, 86, 64), 10) << "Clear";
    EXPECT_GT(ink(242, 50, 314, 64), 10) << "1000 x Rand";
    EXPECT_GT(ink(240, 374, 315, 391), 20) << "the count";
    // A face of one size cannot shrink: the heading is cut before the label beside it.
    EXPECT_EQ(ink(209, 6, 216, 22), 0) << "the heading runs into the label beside it";
}

TEST(SkelmiraOnASmallScreen, MovesUpJustEnoughToBeWhole)
{
    struct Case {
        const char* name;
        std::vector<long> workArea; // none: the whole screen
        int top;
    };
    const Case cases[] = {
        {"no work area published", {}, 768 - 620},
        {"a 30-pixel panel at the bottom", {0, 0, 1366, 738}, 738 - 620},
    };
    for (const Case& c : cases) {
        Server server;
        server.Start("1366x768x24");
        Display* dpy = server.dpy;
        SetDpi(dpy, 144);
        if (!c.workArea.empty()) {
            XChangeProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(c.workArea.data()), 4);
            XSync(dpy, False);
        }
        Child program = Child::Start({SKELMIRA_BINARY}, server.display, "small_screen");
        Window window = FindWindow(dpy, "Skelmira");
        ASSERT_NE(window, 0u) << c.name << ": " << Child::Read(program.err);
        XWindowAttributes a;
        XGetWindowAttributes(dpy, window, &a);
        EXPECT_EQ(a.width, 491) << c.name;
        EXPECT_EQ(a.height, 620) << c.name;
        EXPECT_EQ(a.x, 205) << c.name;
        EXPECT_EQ(a.y, c.top) << c.name;
    }
}

// Under a window manager the frame is what must fit: asked for before the
// window is shown (_NET_REQUEST_FRAME_EXTENTS), its bottom edge ends on the
// screen and its title bar stays on it.
TEST(SkelmiraOnASmallScreen, UnderAWindowManagerItsWholeFrameIsOnTheScreen)
{
    Server server;
    server.Start("1366x768x24");
    Display* dpy = server.dpy;
    SetDpi(dpy, 144);
    Child wm = Child::Start({"/usr/bin/icewm"}, server.display, "icewm");
    ASSERT_TRUE(Eventually([&] {
        std::vector<long> features;
        Property(dpy, DefaultRootWindow(dpy), "_NET_SUPPORTED", nullptr, &features);
        return !features.empty();
    })) << "icewm did not start";
    Child program = Child::Start({SKELMIRA_BINARY}, server.display, "framed");
    // Inside the window manager's frame: found through its list of clients.
    Window window = 0;
    Eventually([&] {
        std::vector<long> clients;
        Property(dpy, DefaultRootWindow(dpy), "_NET_CLIENT_LIST", nullptr, &clients);
        for (long c : clients)
            if (Property(dpy, static_cast<Window>(c), "_NET_WM_NAME") == "Skelmira")
                window = static_cast<Window>(c);
        return window != 0;
    });
    ASSERT_NE(window, 0u) << Child::Read(program.err);
    std::vector<long> extents;
    ASSERT_TRUE(Eventually([&] {
        extents.clear();
        Property(dpy, window, "_NET_FRAME_EXTENTS", nullptr, &extents);
        return extents.size() == 4;
    })) << "no frame extents";
    long left = extents[0], right = extents[1], top = extents[2], bottom = extents[3];
    EXPECT_GT(top, 0) << "a frame with a title bar";
    int x = 0, y = 0;
    Window child;
    ASSERT_TRUE(Eventually([&] {
        XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
        return y + 620 + bottom <= 768;
    })) << "the frame's bottom edge at " << y + 620 + bottom;
    EXPECT_GE(y - top, 0) << "the title bar off the screen";
    EXPECT_GE(x - left, 0);
    EXPECT_LE(x + 491 + right, 1366);
    wm.Kill();
}

// A window manager of the test's own that says it answers
// _NET_REQUEST_FRAME_EXTENTS, and answers with the extents it is given;
// it publishes the work area it is given too, and manages nothing.
class FakeWindowManager {
public:
    FakeWindowManager(const std::string& display, std::vector<long> extents, std::vector<long> workArea)
        : dpy_(XOpenDisplay(display.c_str())), extents_(std::move(extents))
    {
        Window root = DefaultRootWindow(dpy_);
        Atom request = XInternAtom(dpy_, "_NET_REQUEST_FRAME_EXTENTS", False);
        XChangeProperty(dpy_, root, XInternAtom(dpy_, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&request), 1);
        if (!workArea.empty())
            XChangeProperty(dpy_, root, XInternAtom(dpy_, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(workArea.data()), 4);
        XSelectInput(dpy_, root, SubstructureNotifyMask);
        XSync(dpy_, False);
        answering_ = std::thread([this, request] { Answer(request); });
    }
    ~FakeWindowManager()
    {
        stop_ = true;
        answering_.join();
        XCloseDisplay(dpy_);
    }
    int Answered() const { return answered_; }

private:
    void Answer(Atom request)
    {
        Atom extents = XInternAtom(dpy_, "_NET_FRAME_EXTENTS", False);
        while (!stop_) {
            pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&fd, 1, 20);
            while (XPending(dpy_)) {
                XEvent e;
                XNextEvent(dpy_, &e);
                if (e.type == ClientMessage && e.xclient.message_type == request) {
                    XChangeProperty(dpy_, e.xclient.window, extents, XA_CARDINAL, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(extents_.data()), 4);
                    XFlush(dpy_);
                    ++answered_;
                }
            }
        }
    }

    Display* dpy_;
    std::vector<long> extents_; // left, right, top, bottom
    std::atomic<bool> stop_{false};
    std::atomic<int> answered_{0};
    std::thread answering_;
};

// Whatever a window manager says of its frames and the work area, the
// window opens whole on the screen: where it cannot be so, as under none.
TEST(SkelmiraUnderALyingWindowManager, OpensWholeOnTheScreen)
{
    struct Case {
        const char* name;
        std::vector<long> extents; // left, right, top, bottom
        std::vector<long> workArea; // x, y, width, height; none: the screen
    };
    const long most = 0x7FFFFFFF;
    const Case cases[] = {
        {"frames of 800", {800, 800, 800, 800}, {}},
        {"a title bar of 2000", {0, 0, 2000, 0}, {}},
        {"frames of 100000, which X's coordinates wrap", {100000, 100000, 100000, 100000}, {}},
        {"frames of INT_MAX", {most, most, most, most}, {}},
        {"frames of 2^32 - 1", {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, {}},
        {"a work area of 10 x 10 in the corner", {4, 4, 24, 4}, {1014, 758, 10, 10}},
        {"a work area of 10 x 10 at the origin", {4, 4, 24, 4}, {0, 0, 10, 10}},
        {"a work area of INT_MAX", {4, 4, 24, 4}, {most, most, most, most}},
    };
    for (const Case& c : cases) {
        Server server;
        server.Start("1024x768x24");
        FakeWindowManager wm(server.display, c.extents, c.workArea);
        Child program = Child::Start({SKELMIRA_BINARY}, server.display, "lying_wm");
        Window window = FindWindow(server.dpy, "Skelmira");
        ASSERT_NE(window, 0u) << c.name << ": " << Child::Read(program.err);
        EXPECT_EQ(wm.Answered(), 1) << c.name;
        XWindowAttributes a;
        XGetWindowAttributes(server.dpy, window, &a);
        // As designed, as under no window manager.
        EXPECT_EQ(std::make_pair(a.x, a.y), std::make_pair(205, 221)) << c.name;
        EXPECT_EQ(std::make_pair(a.width, a.height), std::make_pair(327, 413)) << c.name;
    }
}

// An Expose is answered from the back buffer, which may get a press's
// points a moment after the window: exposed at once after each press, or
// after a pause, the plot is the generator's points, every one.
TEST(SkelmiraExposed, ShowsEveryPointOfThePressesBefore)
{
    for (bool atOnce : {true, false}) {
        SCOPED_TRACE(atOnce ? "exposed at once" : "exposed after a pause");
        Server server;
        server.Start();
        Display* dpy = server.dpy;
        Child program = Child::Start({FIXED_CLOCK_BINARY}, server.display, "exposed");
        Window window = FindWindow(dpy, "Skelmira");
        ASSERT_NE(window, 0u) << Child::Read(program.err);
        ASSERT_TRUE(Eventually([&] { return Shot(dpy, window, 13, 69, 1, 1).At(0, 0) == Shadow; }));
        TPlotModel expected;
        for (int press = 0; press < 3; ++press) {
            auto [firstX, firstY] = expected.Press();
            Click(dpy, window, 277, 56);
            // As soon as the window has the press's points, or once they have settled.
            auto until = std::chrono::steady_clock::now() + 2s;
            while (Shot(dpy, window, PlotX + firstX, PlotY + firstY, 1, 1).At(0, 0) != Black)
                ASSERT_LT(std::chrono::steady_clock::now(), until) << "press " << press << " drew nothing";
            if (!atOnce)
                std::this_thread::sleep_for(50ms);
            XClearArea(dpy, window, 0, 0, 0, 0, True); // no background: only the Expose
            XSync(dpy, False);
        }
        std::this_thread::sleep_for(100ms);
        Shot plot(dpy, window, PlotX, PlotY, 300, 300);
        int wrong = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                wrong += (plot.At(x, y) == Black) != expected.At(x, y);
        EXPECT_EQ(wrong, 0) << "pixels unlike the generator's";
    }
}

TEST_F(Skelmira, ResizedAgainstItsHintsItPaintsTheFaceOutsideTheLayout)
{
    XResizeWindow(server.dpy, window, 500, 600); // as a window manager that ignores the hints
    XSync(server.dpy, False);
    EXPECT_TRUE(Eventually([&] {
        Shot shot(server.dpy, window, 0, 0, 500, 600);
        return shot.At(450, 100) == 0xC0C0C0 && shot.At(100, 550) == 0xC0C0C0 && shot.At(499, 599) == 0xC0C0C0;
    }));
    EXPECT_EQ(Shot(server.dpy, window, 13, 69, 1, 1).At(0, 0), Shadow); // the layout stays as it was
}

TEST_F(Skelmira, AWindowDestroyedFromOutsideEndsTheProgramWithZero)
{
    XDestroyWindow(server.dpy, window); // as xdotool windowclose does
    XSync(server.dpy, False);
    EXPECT_EQ(program.Wait(), 0) << Child::Read(program.err);
}

// A press through a counting proxy, as over ssh -X: no round trip, and no
// more bytes and requests than a table allows at each resolution (the
// thousand points go once, about 4 bytes each, and little else).
TEST(SkelmiraThroughAProxy, APressWaitsForNoReplyAndSendsLittleBesideItsPoints)
{
    struct Case {
        int dpi;
        std::uint64_t bytes, requests;
    };
    for (Case c : {Case{96, 5000, 45}, Case{192, 10000, 45}}) {
        SCOPED_TRACE(c.dpi);
        Server server;
        server.Start();
        SetDpi(server.dpy, c.dpi);
        XProxy proxy(server.display);
        Child program = Child::Start({SKELMIRA_BINARY}, proxy.Display(), "proxied");
        Display* dpy = server.dpy;
        Window window = FindWindow(dpy, "Skelmira");
        ASSERT_NE(window, 0u) << Child::Read(program.err);
        int plot = ScaledTo(c.dpi, PlotX) + 1, side = ScaledTo(c.dpi, 300) - 2;
        ASSERT_TRUE(Eventually([&] { return Shot(dpy, window, plot, plot, side, side).Count(White) > 0; }));
        std::this_thread::sleep_for(200ms);
        proxy.Take();
        Click(dpy, window, ScaledTo(c.dpi, 277), ScaledTo(c.dpi, 56));
        ASSERT_TRUE(Eventually([&] { return Shot(dpy, window, plot, ScaledTo(c.dpi, PlotY) + 1, side, side).Count(Black) > 0; }));
        std::this_thread::sleep_for(200ms);
        XProxy::Counts press = proxy.Take();
        EXPECT_GT(press.Requests, 0u);
        EXPECT_LE(press.RequestBytes, c.bytes) << press.Requests << " requests";
        EXPECT_LE(press.Requests, c.requests);
        EXPECT_EQ(press.Replies, 0u) << "a round trip";
        EXPECT_EQ(press.Errors, 0u);
        // Copies between drawables queue these unless the GC says not to.
        EXPECT_EQ(press.EventsByType[NoExpose], 0u);
        EXPECT_EQ(press.EventsByType[GraphicsExpose], 0u);
    }
}

// The start through the proxy, under no window manager and under one that
// answers what its frames are: the icon (14 KB of the start) and every other
// property go once, never to the window asked about its frame as well, and
// no round trip is made for what goes unused (an atom of its own, once).
TEST(SkelmiraThroughAProxy, AtStartEachPropertyGoesOnceAndFewRoundTripsAreMade)
{
    struct Case {
        const char* name;
        bool windowManager;
        std::uint64_t bytes, roundTrips;
    };
    for (Case c : {Case{"no window manager", false, 21500, 11}, Case{"a window manager", true, 22000, 12}}) {
        SCOPED_TRACE(c.name);
        Server server;
        server.Start();
        std::optional<FakeWindowManager> wm;
        if (c.windowManager)
            wm.emplace(server.display, std::vector<long>{4, 4, 24, 4}, std::vector<long>{});
        XProxy proxy(server.display);
        Child program = Child::Start({SKELMIRA_BINARY}, proxy.Display(), "proxied_start");
        Window window = FindWindow(server.dpy, "Skelmira");
        ASSERT_NE(window, 0u) << Child::Read(program.err);
        XProxy::Counts start = proxy.TakeUntilQuiet(300ms);
        EXPECT_LE(start.RequestBytes, c.bytes) << start.ByOpcode[X_ChangeProperty] << " properties written in "
                                               << start.BytesByOpcode[X_ChangeProperty] << " bytes";
        EXPECT_LE(start.RoundTrips, c.roundTrips) << start.ByOpcode[X_InternAtom] << " atoms asked for";
        EXPECT_EQ(start.Errors, 0u);
        if (wm) {
            EXPECT_EQ(wm->Answered(), 1);
        }
    }
}

TEST(SkelmiraThroughAProxy, TextColoursAreAllocatedOnceNotPerDraw)
{
    // On a colormapped display every colour allocation is a request and a reply.
    Server server;
    server.Start("1024x768x8");
    XProxy proxy(server.display);
    Child program = Child::Start({SKELMIRA_BINARY}, proxy.Display(), "depth8_colours");
    Window window = FindWindow(server.dpy, "Skelmira");
    ASSERT_NE(window, 0u) << Child::Read(program.err);
    proxy.TakeUntilQuiet(300ms);
    for (int i = 0; i < 3; ++i)
        Click(server.dpy, window, 277, 56);
    XProxy::Counts presses = proxy.TakeUntilQuiet(300ms);
    EXPECT_GT(presses.Requests, 0u);
    EXPECT_EQ(presses.ByOpcode[X_AllocColor], 0u);
    EXPECT_EQ(presses.ByOpcode[X_FreeColors], 0u);
    EXPECT_EQ(presses.Replies, 0u);
}

TEST(ProtocolErrors, AreReportedOnceEachAndTheProgramGoesOn)
{
    Server server;
    server.Start();
    Child probe = Child::Start({X11_BAD_REQUESTS_BINARY}, server.display, "bad_requests");
    ASSERT_EQ(probe.Wait(), 0) << Child::Read(probe.err);
    EXPECT_EQ(Child::Read(probe.out), "still here\n");
    std::istringstream err(Child::Read(probe.err));
    std::vector<std::string> lines;
    for (std::string line; std::getline(err, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u) << Child::Read(probe.err);
    EXPECT_NE(lines[0].find("BadWindow"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("X_DestroyWindow"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("BadPixmap"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("X_FreePixmap"), std::string::npos) << lines[1];
}

TEST(SkelmiraWithStderrClosed, ShowsItsWindowThoughAWarningIsPrinted)
{
    // The X connection would take descriptor 2, and fontconfig's warning
    // about its configuration would be written into it.
    std::string config = testing::TempDir() + "warning-fonts.conf";
    std::ofstream(config) << "<fontconfig><include>/etc/fonts/fonts.conf</include><unknown-element/></fontconfig>\n";
    Server server;
    server.Start();
    Child program = Child::Start({SKELMIRA_BINARY}, server.display, "stderr_closed", true, {"FONTCONFIG_FILE=" + config});
    Window window = FindWindow(server.dpy, "Skelmira");
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(Eventually([&] { return Shot(server.dpy, window, 13, 69, 1, 1).At(0, 0) == Shadow; }));
}

// At 192 dpi the layout doubles; at 120, 144 and 192 every point of the
// plot is a block of one size (1, 2, 2 pixels), placed at its scaled place.
TEST(SkelmiraAtHigherDpi, ScalesTheLayoutAndDrawsEveryPointAsOneBlock)
{
    struct Case {
        int dpi, size;
    };
    for (Case c : {Case{120, 1}, Case{144, 2}, Case{192, 2}}) {
        SCOPED_TRACE(c.dpi);
        Server server;
        server.Start();
        Display* dpy = server.dpy;
        SetDpi(dpy, c.dpi);
        Child program = Child::Start({SKELMIRA_BINARY}, server.display, "dpi" + std::to_string(c.dpi));
        Window window = FindWindow(dpy, "Skelmira");
        ASSERT_NE(window, 0u) << Child::Read(program.err);
        if (c.dpi == 192) {
            XWindowAttributes a;
            XGetWindowAttributes(dpy, window, &a);
            EXPECT_EQ(a.width, 654);
            EXPECT_EQ(a.height, 826);
            // The panel at (24, 136), its interior at (28, 140) (bevels stay one pixel).
            ASSERT_TRUE(Eventually([&] { return Shot(dpy, window, 25, 137, 1, 1).At(0, 0) == Shadow; }));
        }
        // Inside the plot by a pixel, whatever way its edges round.
        int left = ScaledTo(c.dpi, PlotX) + 1, top = ScaledTo(c.dpi, PlotY) + 1, side = ScaledTo(c.dpi, 300) - 2;
        ASSERT_TRUE(Eventually([&] { return Shot(dpy, window, left, top, side, side).Count(White) > 0; }));
        Click(dpy, window, ScaledTo(c.dpi, 277), ScaledTo(c.dpi, 56)); // 1000 x Rand
        ASSERT_TRUE(Eventually([&] { return Shot(dpy, window, left, top, side, side).Count(Black) > 0; }));
        Shot plot(dpy, window, left, top, side, side);
        TPlotBlocks blocks = PlotBlocksIn([&](int x, int y) { return plot.At(x, y) == Black; }, side, side, c.size);
        EXPECT_EQ(blocks.Thinner, 0);
        // Only points that touch another make a larger piece: a few in a thousand.
        EXPECT_GE(blocks.OneBlock * 100, blocks.Blobs * 85) << blocks.OneBlock << " of " << blocks.Blobs;
        EXPECT_LE(blocks.Blobs, 1000);
        EXPECT_GE(blocks.Blobs, 800);
    }
}

TEST(SkelmiraUnderMemcheck, StartPressesClearAndCloseWithoutErrors)
{
#ifdef SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizers watch this build instead";
#endif
    if (access("/usr/bin/valgrind", X_OK) != 0)
        GTEST_SKIP() << "valgrind is not installed";
    Server server;
    server.Start();
    Display* dpy = server.dpy;
    Child program = Child::Start({"/usr/bin/valgrind", "--error-exitcode=99", "--leak-check=full",
                                  "--errors-for-leak-kinds=definite", "--track-origins=yes",
                                  "--suppressions=" VALGRIND_SUPPRESSIONS, SKELMIRA_BINARY},
                                 server.display, "memcheck");
    Window window = 0;
    ASSERT_TRUE(Eventually([&] { return (window = FindWindow(dpy, "Skelmira")) != 0; }, 60s));
    ASSERT_TRUE(Eventually([&] { return Shot(dpy, window, 13, 69, 1, 1).At(0, 0) == Shadow; }, 60s));
    for (int i = 0; i < 100; ++i) {
        Shot before(dpy, window, 200, 376, 115, 13);
        Click(dpy, window, 277, 56);
        // Each press changes the count caption; wait for it so no click is lost.
        ASSERT_TRUE(Eventually([&] { return !(Shot(dpy, window, 200, 376, 115, 13) == before); }, 30s)) << "press " << i;
    }
    Click(dpy, window, 49, 56);
    ASSERT_TRUE(Eventually([&] { return Shot(dpy, window, PlotX, PlotY, 300, 300).Count(Black) == 0; }, 30s));
    SendDeleteWindow(dpy, window);
    EXPECT_EQ(program.Wait(120s), 0) << Child::Read(program.err);
}

// No display to be had, or an unknown one asked for: one line on stderr,
// under the program's name, naming every display it tried, or those it has.
TEST(SkelmiraWithoutDisplay, ExitsOneNamingWhatItTried)
{
    struct Case {
        const char* name;
        std::vector<std::string> env;
        std::vector<std::string> named;
    };
    std::string runtime = testing::TempDir();
    const Case cases[] = {
        {"x11", {}, {"cannot open the X display \":198\""}},
        {"both", {"SKELMIRA_BACKEND=", "WAYLAND_DISPLAY=skelmira-nowhere", "XDG_RUNTIME_DIR=" + runtime},
         {"cannot connect to the Wayland compositor \"skelmira-nowhere\"", "cannot open the X display \":198\""}},
        {"none", {"SKELMIRA_BACKEND=", "DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=" + runtime},
         {"no Wayland compositor (WAYLAND_DISPLAY) and no X display (DISPLAY)"}},
        {"unknown", {"SKELMIRA_BACKEND=x12"}, {"SKELMIRA_BACKEND is \"x12\"; it can be wayland or x11"}},
    };
    for (const Case& c : cases) {
        Child program = Child::Start({SKELMIRA_BINARY}, ":198", std::string("nodisplay-") + c.name, false, c.env);
        EXPECT_EQ(program.Wait(), 1) << c.name;
        std::string err = Child::Read(program.err);
        // Libraries may say their own piece first; the program's line is the last.
        std::string line = err.substr(err.rfind("skelmira: ") == std::string::npos ? 0 : err.rfind("skelmira: "));
        EXPECT_EQ(line.rfind("skelmira: ", 0), 0u) << c.name << ": " << err;
        for (const std::string& n : c.named)
            EXPECT_NE(line.find(n), std::string::npos) << c.name << ": " << err;
    }
}

// Where no face can be had, the one line says why: fontconfig could not
// open its configuration (4 descriptors: the standard three and the X
// connection), or it knows no face at all, or none has the characters.
TEST(SkelmiraWithoutAFace, SaysWhatFailed)
{
    std::string name = "faceless-" + std::to_string(getpid()), folder = testing::TempDir() + name;
    mkdir(folder.c_str(), 0700);
    struct Case {
        const char* name;
        std::vector<std::string> argv, env;
        std::string said;
    };
    const Case cases[] = {
        {"4 descriptors", {"/usr/bin/prlimit", "--nofile=4", SKELMIRA_BINARY}, {},
         "fontconfig could not be initialised: cannot open /etc/fonts/fonts.conf: Too many open files."},
        {"a configuration of no faces", {SKELMIRA_BINARY}, {"FONTCONFIG_FILE=" + FontsOnlyFrom(name, folder, false)},
         "fontconfig finds no installed font through " + testing::TempDir() + name + ".conf."},
    };
    Server server;
    server.Start();
    for (const Case& c : cases) {
#ifdef SANITIZED_BUILD
        // The sanitizers' runtime needs descriptors of its own (it checks
        // that a vtable can be read by writing it into a pipe), and without
        // them takes the first object for a broken one.
        if (c.argv[0] == "/usr/bin/prlimit")
            continue;
#endif
        Child program = Child::Start(c.argv, server.display, "faceless", false, c.env);
        EXPECT_EQ(program.Wait(), 1) << c.name;
        std::string err = Child::Read(program.err);
        // Fontconfig's own complaint may come first; the program's line is the last.
        EXPECT_NE(err.find("skelmira: " + c.said + "\n"), std::string::npos) << c.name << ": " << err;
        EXPECT_EQ(err.find("no installed font has"), std::string::npos) << c.name << ": " << err;
    }
}

// A copy of the built program in a tree of its own, its modules' folder
// laid out as the build's, for modules put there by hand.
struct ProgramTree {
    std::filesystem::path root, program, modules;

    explicit ProgramTree(const std::string& name)
    {
        namespace fs = std::filesystem;
        fs::path built = fs::path(SKELMIRA_BINARY).parent_path().parent_path();
        for (const auto& entry : fs::recursive_directory_iterator(built / "lib"))
            if (entry.path().filename() == "skelmira-x11.so")
                builtModules = entry.path().parent_path();
        root = fs::path(testing::TempDir()) / (name + "-" + std::to_string(getpid()));
        program = root / "bin" / "skelmira";
        modules = root / fs::relative(builtModules, built);
        fs::create_directories(root / "bin");
        fs::create_directories(modules);
        fs::copy_file(SKELMIRA_BINARY, program, fs::copy_options::overwrite_existing);
    }
    ~ProgramTree() { std::filesystem::remove_all(root); }
    // The built module's first size bytes (all of it: -1), in the tree as file.
    void Put(const std::string& built, const std::string& file, long size = -1)
    {
        std::ifstream in(builtModules / built, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (size >= 0)
            bytes.resize(static_cast<std::size_t>(size));
        std::ofstream(modules / file, std::ios::binary) << bytes;
    }
    // Where the built module's last loadable segment ends in its file.
    long LoadableEnd(const std::string& built) const
    {
        std::ifstream in(builtModules / built, std::ios::binary);
        Elf64_Ehdr header{};
        in.read(reinterpret_cast<char*>(&header), sizeof header);
        long end = 0;
        for (int i = 0; in && i < header.e_phnum; ++i) {
            Elf64_Phdr segment{};
            in.seekg(static_cast<std::streamoff>(header.e_phoff + i * sizeof segment));
            in.read(reinterpret_cast<char*>(&segment), sizeof segment);
            if (segment.p_type == PT_LOAD)
                end = std::max(end, static_cast<long>(segment.p_offset + segment.p_filesz));
        }
        return end;
    }

    std::filesystem::path builtModules;
};

// A module of the other backend put in a backend's place (a package's files
// mixed up) is refused by name, not taken for the one the program asked for.
TEST(SkelmiraModules, AModuleInAnothersPlaceIsRefused)
{
    ProgramTree tree("mixed-up");
    ASSERT_FALSE(tree.builtModules.empty()) << "no skelmira-x11.so under the build's lib";
    tree.Put("skelmira-wayland.so", "skelmira-x11.so");
    Server server;
    server.Start();
    Child program = Child::Start({tree.program.string()}, server.display, "mixed-up");
    EXPECT_EQ(program.Wait(), 1);
    std::string err = Child::Read(program.err);
    EXPECT_NE(err.find("is the module skelmira-wayland.so, not skelmira-x11.so"), std::string::npos) << err;
}

// A module cut short (an interrupted copy, a full disk during an upgrade) is
// refused with one line, whatever its size: mapped, it would kill the
// program with SIGBUS and not a word said.
TEST(SkelmiraModules, AModuleCutShortIsRefusedWithOneLine)
{
    ProgramTree tree("cut-short");
    ASSERT_FALSE(tree.builtModules.empty()) << "no skelmira-x11.so under the build's lib";
    long loadable = tree.LoadableEnd("skelmira-x11.so");
    ASSERT_GT(loadable, 5000);
    Server server;
    server.Start();
    for (long size : {0L, 64L, 300L, 5000L, loadable / 2, loadable - 1}) {
        tree.Put("skelmira-x11.so", "skelmira-x11.so", size);
        Child program = Child::Start({tree.program.string()}, server.display, "cut-short");
        EXPECT_EQ(program.Wait(), 1) << size << " bytes";
        std::string err = Child::Read(program.err);
        std::string said = "skelmira-x11.so is cut short or damaged (" + std::to_string(size) + " bytes";
        EXPECT_EQ(err.rfind("skelmira: ", 0), 0u) << err;
        EXPECT_NE(err.find(said), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("): install the program again.\n"), std::string::npos) << err;
    }
}

// The demo program's form, shown and painted: a button that fails, one that says so.
class ErrorBox : public testing::Test {
protected:
    void SetUp() override
    {
        server.Start();
        dpy = server.dpy;
        demo = Child::Start({DEMO_BINARY}, server.display, "demo");
        form = FindWindow(dpy, "Demo");
        ASSERT_NE(form, 0u);
        ASSERT_TRUE(Eventually([&] { return Shot(dpy, form, 10, 20, 1, 1).At(0, 0) == White; }));
    }
    void TearDown() override
    {
        demo.Kill();
        server.Stop();
    }

    Server server;
    Display* dpy = nullptr;
    Child demo;
    Window form = 0;
};

TEST_F(ErrorBox, BlocksTheFormUntilDismissed)
{
    Click(dpy, form, 47, 31); // Fail
    // The box is captioned with the application's title, which is the form's caption too:
    // tell it by its transient-for hint.
    Window box = FindWindow(dpy, [&](Window w) {
        Window owner = 0;
        return XGetTransientForHint(dpy, w, &owner) && owner == form;
    });
    ASSERT_NE(box, 0u);
    EXPECT_EQ(Property(dpy, box, "_NET_WM_NAME"), "Demo");
    Atom type;
    std::vector<long> state;
    Property(dpy, box, "_NET_WM_STATE", &type, &state);
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(static_cast<Atom>(state[0]), XInternAtom(dpy, "_NET_WM_STATE_MODAL", False));

    Click(dpy, form, 147, 31); // Say: ignored while the box shows
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Child::Read(demo.out), "");

    Key(dpy, box, XK_Return);
    ASSERT_TRUE(Eventually([&] {
        XWindowAttributes a;
        return !XGetWindowAttributes(dpy, box, &a) || a.map_state != IsViewable;
    }));
    Click(dpy, form, 147, 31);
    EXPECT_TRUE(Eventually([&] { return Child::Read(demo.out) == "clicked\n"; })) << Child::Read(demo.out);
}

TEST_F(ErrorBox, CentresOverTheFormWhereItWasMoved)
{
    XMoveWindow(dpy, form, 400, 300); // as a window manager or the user would
    XSync(dpy, False);
    Click(dpy, form, 47, 31); // Fail
    Window box = FindWindow(dpy, [&](Window w) {
        Window owner = 0;
        return XGetTransientForHint(dpy, w, &owner) && owner == form;
    });
    ASSERT_NE(box, 0u);
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(dpy, box, &a));
    EXPECT_EQ(a.x, 400 + (200 - a.width) / 2);
    EXPECT_EQ(a.y, 300 + (60 - a.height) / 2);
}

} // namespace
