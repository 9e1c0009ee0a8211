// Measures two window programs alternately on the current display: time from
// exec to the window mapped and fully painted, resident memory after
// painting, and click-to-paint latency on the plot button: from the release
// of the mouse button to the server drawing the click's frame (the points,
// then the count).
//   window_bench ROUNDS NAME PATH TITLE NAME PATH TITLE
#include "FindWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include "Measures.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

struct Program {
    std::string name, path, title;
    std::vector<double> start, rss, hwm, clicks;
};

struct Area {
    int x, y, width, height;
    bool Meets(const XRectangle& r) const
    {
        return r.x < x + width && r.x + r.width > x && r.y < y + height && r.y + r.height > y;
    }
};
constexpr Area Plot{14, 70, 300, 300}, Count{200, 376, 112, 13};

// Waits for the server to draw a click's frame into w: the points into the
// plot and the count's new caption, the last thing either program draws, as
// the DAMAGE extension reports them; false after two seconds. Asking the
// server for the pixels instead would load it with the asking and slow the
// program watched.
bool WaitForFrameDrawn(Display* d, int damageEvent, std::chrono::steady_clock::time_point since)
{
    int fd = ConnectionNumber(d);
    bool plot = false, count = false;
    while (Clock::now() - since < std::chrono::seconds(2)) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != damageEvent + XDamageNotify)
                continue;
            const auto& n = reinterpret_cast<const XDamageNotifyEvent&>(e);
            plot = plot || Plot.Meets(n.area);
            count = count || (plot && Count.Meets(n.area));
            if (plot && count)
                return true;
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        timeval tick{0, 100000};
        select(fd + 1, &fds, nullptr, nullptr, &tick);
    }
    return false;
}

void Drain(Display* d)
{
    XSync(d, False);
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
    }
}

bool Painted(Display* d, Window w)
{
    XImage* image = XGetImage(d, w, 0, 0, 327, 413, AllPlanes, ZPixmap);
    if (!image)
        return false;
    auto at = [&](int x, int y) { return XGetPixel(image, x, y) & 0xFFFFFF; };
    // The panel's sunken inner bevel, grey in the classic scheme and in a
    // light theme alike, around the white plot.
    auto grey = [](unsigned long c) {
        unsigned long r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
        return r == g && g == b && r >= 0x40 && r <= 0xE0;
    };
    bool bevels = grey(at(13, 69)) && at(14, 70) == 0xFFFFFF && at(313, 369) == 0xFFFFFF;
    // Every caption row has ink: the heading, the notice, both buttons, the count and the status line.
    auto ink = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if ((at(x, y) & 0xC0C0C0) == 0) // dark: anti-aliased glyphs rarely reach pure black
                    return true;
        return false;
    };
    bool text = ink(12, 8, 200, 21) && ink(12, 24, 150, 37) && ink(20, 50, 80, 63) && ink(250, 50, 310, 63)
        && ink(240, 376, 312, 389) && ink(3, 397, 200, 411);
    XDestroyImage(image);
    return bevels && text;
}

void Button(Display* d, bool down)
{
    XTestFakeButtonEvent(d, 1, down, 0);
    XFlush(d);
}

void MoveTo(Display* d, Window w, int x, int y)
{
    int rx, ry;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(d, -1, rx, ry, 0);
    XFlush(d);
}

bool Round(Display* d, int damageEvent, Program& p, int presses)
{
    auto t0 = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        execl(p.path.c_str(), p.path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Window w = 0;
    auto deadline = t0 + std::chrono::seconds(10);
    while (Clock::now() < deadline && !(w = FindWindow(d, p.title)))
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    while (w && Clock::now() < deadline && !Painted(d, w))
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    bool ok = w && Clock::now() < deadline;
    if (ok) {
        p.start.push_back(Ms(Clock::now() - t0));
        p.rss.push_back(static_cast<double>(StatusKb(pid, "VmRSS:")));
        p.hwm.push_back(static_cast<double>(StatusKb(pid, "VmHWM:")));
        Damage damage = XDamageCreate(d, w, XDamageReportRawRectangles);
        MoveTo(d, w, 277, 56);
        for (int i = 0; i < presses; ++i) {
            // A click as a hand makes it: the button held a moment (far less
            // than a hand holds it), time enough to show it pressed; the
            // release makes the click, and the time runs from there.
            Button(d, true);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Drain(d);
            auto t = Clock::now();
            Button(d, false);
            if (WaitForFrameDrawn(d, damageEvent, t))
                p.clicks.push_back(Ms(Clock::now() - t) * 1000);
        }
        XDamageDestroy(d, damage);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 8) {
        std::fprintf(stderr, "usage: window_bench ROUNDS NAME PATH TITLE NAME PATH TITLE\n");
        return 2;
    }
    int rounds = std::atoi(argv[1]);
    Program a{argv[2], argv[3], argv[4], {}, {}, {}, {}}, b{argv[5], argv[6], argv[7], {}, {}, {}, {}};
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "window_bench: no display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreXError);
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(d, &damageEvent, &damageError)) {
        std::fprintf(stderr, "window_bench: the X server has no DAMAGE extension\n");
        return 1;
    }
    for (int r = 0; r < rounds; ++r)
        for (Program* p : {&a, &b})
            if (!Round(d, damageEvent, *p, 50)) {
                std::fprintf(stderr, "window_bench: %s did not paint its window\n", p->name.c_str());
                return 1;
            }
    PrintHeading(a.name, b.name);
    PrintRow("start to painted (ms)", a.start, b.start, 0.5);
    PrintRow("VmRSS after paint (KiB)", a.rss, b.rss, 0.5);
    PrintRow("VmHWM after paint (KiB)", a.hwm, b.hwm, 0.5);
    PrintRow("click to frame, median (us)", a.clicks, b.clicks, 0.5);
    PrintRow("click to frame, p95 (us)", a.clicks, b.clicks, 0.95);
    std::printf("%d rounds each, alternating; %zu clicks each\n", rounds, a.clicks.size());
    XCloseDisplay(d);
    return 0;
}
