// The X11 tests' harness: an Xvfb of their own, the programs started on it
// with their output in files, windows found by title, their properties and
// pixels read, and clicks and keys by XTEST.
#pragma once

// GoogleTest (through ProgramDriver.h) first: Xlib's macros (None, Bool)
// would break its templates.
#include "ProgramDriver.h"
#include "Xvfb.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

// A child process with its stdout and stderr in files.
struct Child {
    pid_t pid = -1;
    std::string out, err;

    Child() = default;
    Child(Child&& other) noexcept : pid(std::exchange(other.pid, -1)), out(other.out), err(other.err) {}
    Child& operator=(Child&& other) noexcept
    {
        Kill();
        pid = std::exchange(other.pid, -1);
        out = other.out;
        err = other.err;
        return *this;
    }
    ~Child() { Kill(); } // whatever a failed assertion skipped, nothing is left running

    // closeStderr: started as with 2>&-; extra: more environment, NAME=VALUE.
    static Child Start(const std::vector<std::string>& argv, const std::string& display, const std::string& tag,
                       bool closeStderr = false, const std::vector<std::string>& extra = {})
    {
        Child c;
        // Named for this test process too: ctest runs tests of one fixture
        // side by side, and a shared file would be emptied by the other.
        std::string name = testing::TempDir() + tag + "." + std::to_string(getpid());
        c.out = name + ".out";
        c.err = name + ".err";
        c.pid = fork();
        if (c.pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL); // even a crashed test leaves nothing running
            setenv("DISPLAY", display.c_str(), 1);
            setenv("SKELMIRA_BACKEND", "x11", 1); // even inside a Wayland session
            if (!freopen(c.out.c_str(), "w", stdout))
                _exit(126);
            if (!freopen(c.err.c_str(), "w", stderr))
                _exit(126);
            for (const auto& e : extra)
                putenv(const_cast<char*>(e.c_str()));
            // Only what a user's shell would hand on: none of the test's own.
            closefrom(3);
            if (closeStderr)
                close(2);
            std::vector<char*> args;
            for (const auto& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        return c;
    }
    // The exit status, or -1 if it has not ended within the limit.
    int Wait(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        int status = 0;
        bool ended = Eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit);
        if (!ended)
            return -1;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void Kill()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream f(path);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
};

// Windows come and go while the tests look at them: a BadWindow is an answer,
// not a reason to end the test program, as Xlib's default handler would.
inline int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// An Xvfb of our own on a free display number.
struct Server {
    Child xvfb;
    std::string display;
    Display* dpy = nullptr;

    ~Server() { Stop(); }

    void Start(const std::string& screen = "1600x1200x24")
    {
        TXvfb started = StartXvfb({"-screen", "0", screen});
        xvfb.pid = started.Pid;
        ASSERT_FALSE(started.Display.empty()) << "Xvfb did not start";
        display = started.Display;
        XSetErrorHandler(IgnoreXError);
        ASSERT_TRUE(Eventually([&] { return (dpy = XOpenDisplay(display.c_str())) != nullptr; }));
    }
    void Stop()
    {
        if (dpy)
            XCloseDisplay(dpy);
        dpy = nullptr;
        xvfb.Kill();
    }
};

inline std::string Property(Display* dpy, Window w, const char* name, Atom* type = nullptr, std::vector<long>* longs = nullptr)
{
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, 65536, False, AnyPropertyType, &actual, &format,
                           &count, &after, &data) != Success || !data)
        return {};
    std::string text;
    if (format == 8)
        text.assign(reinterpret_cast<char*>(data), count);
    if (format == 32 && longs)
        longs->assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (type)
        *type = actual;
    XFree(data);
    return text;
}

// The mapped top-level windows, bottom to top.
inline std::vector<Window> MappedWindows(Display* dpy)
{
    std::vector<Window> shown;
    Window root = DefaultRootWindow(dpy), parent, *children = nullptr;
    unsigned n = 0;
    XQueryTree(dpy, root, &root, &parent, &children, &n);
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable)
            shown.push_back(children[i]);
    }
    if (children)
        XFree(children);
    return shown;
}

// Waits for a mapped top-level window that `wanted` accepts; 0 if none comes.
inline Window FindWindow(Display* dpy, const std::function<bool(Window)>& wanted)
{
    Window found = 0;
    Eventually([&] {
        for (Window w : MappedWindows(dpy))
            if (!found && wanted(w))
                found = w;
        return found != 0;
    });
    return found;
}

inline Window FindWindow(Display* dpy, const std::string& title)
{
    return FindWindow(dpy, [&](Window w) { return Property(dpy, w, "_NET_WM_NAME") == title; });
}

// What a window manager sends when the user clicks the close box.
inline void SendDeleteWindow(Display* dpy, Window window)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, window, False, NoEventMask, &e);
    XFlush(dpy);
}

// The lowest bit of a channel's mask, and the largest value the channel holds.
inline std::pair<int, unsigned long> Field(unsigned long mask)
{
    int shift = 0;
    while (mask && !((mask >> shift) & 1))
        ++shift;
    return {shift, mask >> shift};
}

// A window's pixels as 0xRRGGBB on any visual: by the channel masks, or by
// asking the colormap.
struct Shot {
    Display* dpy;
    Visual* visual;
    XImage* image = nullptr;
    mutable std::map<unsigned long, unsigned long> colormap;

    Shot(Display* d, Window w, int x, int y, int width, int height)
        : dpy(d), visual(DefaultVisual(d, DefaultScreen(d))),
          image(XGetImage(d, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap)) {}
    ~Shot() { if (image) XDestroyImage(image); }
    // No colour at all where the window could not be read (off screen, or gone).
    unsigned long At(int x, int y) const
    {
        if (!image)
            return ~0ul;
        unsigned long pixel = XGetPixel(image, x, y);
        if (visual->c_class == TrueColor || visual->c_class == DirectColor) {
            auto channel = [&](unsigned long mask) {
                auto [shift, max] = Field(mask);
                return max ? (((pixel & mask) >> shift) * 255 + max / 2) / max : 0;
            };
            return channel(visual->red_mask) << 16 | channel(visual->green_mask) << 8 | channel(visual->blue_mask);
        }
        auto it = colormap.find(pixel);
        if (it == colormap.end()) {
            XColor c{};
            c.pixel = pixel;
            XQueryColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), &c);
            it = colormap.emplace(pixel, (c.red >> 8) << 16 | (c.green >> 8) << 8 | (c.blue >> 8)).first;
        }
        return it->second;
    }
    bool operator==(const Shot& other) const
    {
        if (!image || !other.image || image->width != other.image->width || image->height != other.image->height)
            return false;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                if (At(x, y) != other.At(x, y))
                    return false;
        return true;
    }
    int Count(unsigned long color) const
    {
        int n = 0;
        for (int y = 0; image && y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                n += At(x, y) == color;
        return n;
    }
};

// A length of the layout at 96 dpi, at dpi, rounded as the layout rounds it.
inline int ScaledTo(int dpi, int v)
{
    return (v * dpi + 48) / 96;
}

inline void SetDpi(Display* dpy, int dpi)
{
    std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
    XChangeProperty(dpy, DefaultRootWindow(dpy), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
    XSync(dpy, False);
}

inline void Click(Display* dpy, Window w, int x, int y)
{
    int rx, ry;
    Window child;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(dpy, -1, rx, ry, 0);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XSync(dpy, False);
}

inline void KeyDown(Display* dpy, Window w, KeySym sym, bool down)
{
    if (down)
        XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, sym), down, 0);
    XSync(dpy, False);
}

inline void Key(Display* dpy, Window w, KeySym sym)
{
    KeyDown(dpy, w, sym, true);
    KeyDown(dpy, w, sym, false);
}
