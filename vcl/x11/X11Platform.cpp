// The X connection and the event loop's source: X events become the core's events.
#include "X11Platform.h"

#include "Exception.h"
#include "X11Drawing.h"
#include "X11Window.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <sys/socket.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <tuple>
#include <poll.h>
#include <unistd.h>

namespace {

char displayName[256];

// Xlib calls this when the connection breaks; it must not return.
int ConnectionLost(Display*)
{
    std::fprintf(stderr, "%s: lost the connection to the X server on display \"%s\"\n",
                 program_invocation_short_name, displayName);
    std::_Exit(1);
}

// A protocol error is a fault of ours or a window gone under us, never a
// reason to end: report each kind once and go on. Xlib's own handler exits.
int ReportProtocolError(Display* dpy, XErrorEvent* error)
{
    static std::set<std::tuple<int, int, int>> reported;
    if (!reported.insert({error->error_code, error->request_code, error->minor_code}).second)
        return 0;
    char what[128] = "";
    XGetErrorText(dpy, error->error_code, what, sizeof what);
    char number[16];
    std::snprintf(number, sizeof number, "%d", error->request_code);
    char request[128] = "";
    XGetErrorDatabaseText(dpy, "XRequest", number, "", request, sizeof request);
    std::fprintf(stderr, "%s: X protocol error %d (%s) in request %d.%d%s%s, resource 0x%lx; going on\n",
                 program_invocation_short_name, error->error_code, what, error->request_code, error->minor_code,
                 request[0] ? " " : "", request, error->resourceid);
    return 0;
}

// A window's property of 32-bit values of type, as Xlib hands them (as
// longs), at most `most` of them; none where it is missing or of another kind.
std::vector<long> LongProperty(Display* dpy, Window window, Atom property, Atom type, long most)
{
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(dpy, window, property, 0, most, False, type, &actual, &format, &count, &after, &data) ==
            Success && data) {
        if (actual == type && format == 32) {
            const long* v = reinterpret_cast<const long*>(data);
            values.assign(v, v + count);
        }
        XFree(data);
    }
    return values;
}

int ReadDpi(Display* dpy)
{
    const char* resources = XResourceManagerString(dpy);
    if (!resources)
        return 96;
    XrmInitialize();
    XrmDatabase db = XrmGetStringDatabase(resources);
    int dpi = 96;
    char* type = nullptr;
    XrmValue value;
    if (db && XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        double parsed = std::atof(value.addr);
        if (parsed >= MinPixelsPerInch && parsed <= MaxPixelsPerInch)
            dpi = static_cast<int>(std::lround(parsed));
    }
    if (db)
        XrmDestroyDatabase(db);
    return dpi;
}

int MaskShift(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace

std::unique_ptr<TPlatform> CreateX11Platform()
{
    return std::make_unique<X11Platform>();
}

const X11Platform::HandlerTable X11Platform::handlers = [] {
    HandlerTable table{};
    table[ButtonPress] = &X11Platform::OnButton;
    table[ButtonRelease] = &X11Platform::OnButton;
    table[MotionNotify] = &X11Platform::OnMotion;
    table[KeyPress] = &X11Platform::OnKey;
    table[KeyRelease] = &X11Platform::OnKey;
    table[FocusOut] = &X11Platform::OnFocusOut;
    table[Expose] = &X11Platform::OnExpose;
    table[ConfigureNotify] = &X11Platform::OnConfigure;
    table[ReparentNotify] = &X11Platform::OnReparent;
    table[DestroyNotify] = &X11Platform::OnDestroy;
    table[ClientMessage] = &X11Platform::OnClientMessage;
    return table;
}();

X11Platform::X11Platform()
{
    const char* name = XDisplayName(nullptr);
    std::snprintf(displayName, sizeof displayName, "%s", name ? name : "");
    display_ = XOpenDisplay(nullptr);
    if (!display_)
        throw Exception(std::string("cannot open the X display \"") + displayName
                        + "\" (is DISPLAY set and the X server running?)");
    XSetIOErrorHandler(ConnectionLost);
    XSetErrorHandler(ReportProtocolError);
    screen_ = DefaultScreen(display_);
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    localServer_ = getsockname(ConnectionNumber(display_), reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
                   address.ss_family == AF_UNIX;
    Bool supported = False;
    detectableRepeat_ = XkbSetDetectableAutoRepeat(display_, True, &supported) && supported;
    ppi_ = ReadDpi(display_);
    Visual* visual = DefaultVisual(display_, screen_);
    trueColor_ = visual->c_class == TrueColor || visual->c_class == DirectColor;
    for (auto [channel, mask] : {std::pair{0, visual->red_mask}, {1, visual->green_mask}, {2, visual->blue_mask}})
        channels_[channel] = {MaskShift(mask), mask >> MaskShift(mask)};
    const char* names[] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_NAME", "_NET_WM_ICON_NAME", "_NET_WM_PID",
                           "UTF8_STRING", "_MOTIF_WM_HINTS", "_NET_WM_ICON", "_NET_WORKAREA", "_NET_SUPPORTED",
                           "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS",
                           "_NET_STARTUP_ID", "_NET_STARTUP_INFO_BEGIN", "_NET_STARTUP_INFO"};
    constexpr std::size_t every = sizeof(X11Atoms) / sizeof(Atom);
    static_assert(sizeof names / sizeof names[0] == every + sizeof(X11StartupAtoms) / sizeof(Atom));
    Atom interned[sizeof names / sizeof names[0]] = {};
    std::size_t asked = startup_.Id().empty() ? every : sizeof names / sizeof names[0];
    XInternAtoms(display_, const_cast<char**>(names), static_cast<int>(asked), False, interned);
    std::memcpy(&atoms_, interned, sizeof atoms_);
    std::memcpy(&startupAtoms_, interned + every, sizeof startupAtoms_);
    fonts_ = std::make_unique<X11Fonts>(*this);
    wait_.AddOwnSource(&look_);
    wait_.AddOwnSource(&catchUp_);
}

X11Platform::~X11Platform()
{
    fonts_.reset();
    XCloseDisplay(display_);
}

void X11Platform::MainWindowShown()
{
    startup_.Complete(display_, RootWindow(display_, screen_), startupAtoms_.NetStartupInfoBegin,
                      startupAtoms_.NetStartupInfo);
}

const X11DialogAtoms& X11Platform::DialogAtoms()
{
    if (!dialogAtoms_.NetWmWindowType) {
        const char* names[] = {"_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_STATE",
                               "_NET_WM_STATE_MODAL"};
        static_assert(sizeof names / sizeof names[0] == sizeof(X11DialogAtoms) / sizeof(Atom));
        XInternAtoms(display_, const_cast<char**>(names), sizeof names / sizeof names[0], False,
                     reinterpret_cast<Atom*>(&dialogAtoms_));
    }
    return dialogAtoms_;
}

std::unique_ptr<TNativeWindow> X11Platform::CreateWindow(const TWindowDescription& description)
{
    return std::make_unique<X11Window>(*this, description);
}

unsigned long X11Platform::PixelOf(TColor color) const
{
    if (trueColor_) {
        auto channel = [](unsigned long value, const Channel& c) { return ((value * c.Max + 127) / 255) << c.Shift; };
        return channel((color >> 16) & 0xFF, channels_[0]) | channel((color >> 8) & 0xFF, channels_[1])
            | channel(color & 0xFF, channels_[2]);
    }
    // A colormapped visual: each colour the layer uses is allocated once (a
    // round trip), and stays for as long as the program runs.
    auto it = allocated_.find(color);
    if (it != allocated_.end())
        return it->second;
    XColor c{};
    c.red = static_cast<unsigned short>(((color >> 16) & 0xFF) * 0x101);
    c.green = static_cast<unsigned short>(((color >> 8) & 0xFF) * 0x101);
    c.blue = static_cast<unsigned short>((color & 0xFF) * 0x101);
    unsigned long pixel;
    if (XAllocColor(display_, DefaultColormap(display_, screen_), &c)) {
        pixel = c.pixel;
    } else {
        // The colormap is full: black or white, whichever is nearer.
        unsigned luminance = (((color >> 16) & 0xFF) * 299 + ((color >> 8) & 0xFF) * 587 + (color & 0xFF) * 114) / 1000;
        pixel = luminance >= 128 ? WhitePixel(display_, screen_) : BlackPixel(display_, screen_);
    }
    allocated_.emplace(color, pixel);
    return pixel;
}

const std::vector<long>& X11Platform::IconProperty(const TIconSource& icon)
{
    if (icon_.empty() && icon) {
        // Width, height, then rows of ARGB, once per size; the desktop picks one.
        for (int size : {16, 32, 48}) {
            TBitmap picture = icon(size);
            icon_.push_back(picture.Width());
            icon_.push_back(picture.Height());
            for (int y = 0; y < picture.Height(); ++y)
                for (int x = 0; x < picture.Width(); ++x)
                    icon_.push_back(static_cast<long>(0xFF000000u | picture.Pixel(x, y)));
        }
    }
    return icon_;
}

TRect X11Platform::ScreenArea()
{
    return {0, 0, DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)};
}

TRect X11Platform::WorkArea()
{
    TRect screen = ScreenArea();
    // The window manager publishes the screen less its panels, one rectangle
    // per desktop; the first is the one we open on, as good as any. It is
    // cut to the screen before it becomes an int: any number may be there.
    std::vector<long> v = LongProperty(display_, RootWindow(display_, screen_), atoms_.NetWorkarea, XA_CARDINAL, 4);
    if (v.size() != 4)
        return screen;
    long left = std::max(v[0], 0L), top = std::max(v[1], 0L);
    long right = std::min(v[0] + v[2], static_cast<long>(screen.Right));
    long bottom = std::min(v[1] + v[3], static_cast<long>(screen.Bottom));
    if (right <= left || bottom <= top)
        return screen;
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}

// Asked of the window manager before the window is shown, where it answers
// (_NET_REQUEST_FRAME_EXTENTS): a window of the same kind, never mapped,
// whose frame it describes on the window. Once for each kind of window.
TFrameExtents X11Platform::FrameExtents(const TWindowDescription& description)
{
    auto kind = std::make_pair(description.Fixed, description.Role);
    if (auto it = frames_.find(kind); it != frames_.end())
        return it->second;
    TFrameExtents extents;
    if (Supported(atoms_.NetRequestFrameExtents)) {
        // Bare: only what decides its frame, and nothing painted.
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        const TRect& b = description.Bounds;
        Window probe = XCreateWindow(display_, RootWindow(display_, screen_), b.Left, b.Top,
                                     static_cast<unsigned>(std::max(b.Width(), 1)),
                                     static_cast<unsigned>(std::max(b.Height(), 1)), 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWEventMask, &attributes);
        X11Window::DescribeFrame(*this, probe, description);
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = probe;
        request.xclient.message_type = atoms_.NetRequestFrameExtents;
        request.xclient.format = 32;
        XSendEvent(display_, RootWindow(display_, screen_), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &request);
        XFlush(display_);
        // A window manager that says it answers does at once; one that does
        // not is waited for a fifth of a second, once.
        XEvent told;
        for (int waited = 0; waited < 200; waited += 10) {
            if (XCheckTypedWindowEvent(display_, probe, PropertyNotify, &told) &&
                told.xproperty.atom == atoms_.NetFrameExtents)
                break;
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, 10);
        }
        std::vector<long> v = LongProperty(display_, probe, atoms_.NetFrameExtents, XA_CARDINAL, 4);
        if (v.size() == 4) // left, right, top, bottom
            extents = {static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]), static_cast<int>(v[3])};
        XDestroyWindow(display_, probe);
    }
    frames_[kind] = extents;
    return extents;
}

bool X11Platform::Supported(Atom feature) const
{
    std::vector<long> atoms = LongProperty(display_, RootWindow(display_, screen_), atoms_.NetSupported, XA_ATOM, 1024);
    return std::find(atoms.begin(), atoms.end(), static_cast<long>(feature)) != atoms.end();
}

int X11Platform::TextWidth(const TFont& font, std::string_view text) const
{
    return fonts_->TextWidth(font, text);
}

int X11Platform::LineHeight(const TFont& font) const
{
    return fonts_->LineHeight(font);
}

bool X11Platform::Wait(int timeoutMs)
{
    // Not waiting, only what was read already: asking the socket would cost
    // a system call on every turn of the loop. Waiting, XPending sends what
    // is buffered and reads what has come; the wait is for more, read after it.
    if (timeoutMs != 0 && XPending(display_) == 0) {
        wait_.Poll(ConnectionNumber(display_), timeoutMs);
        wait_.Dispatch();
        XEventsQueued(display_, QueuedAfterReading);
    }
    while (XEventsQueued(display_, QueuedAlready) > 0) {
        XEvent x;
        XNextEvent(display_, &x);
        if (x.type < 0 || x.type >= LASTEvent || !handlers[x.type])
            continue; // ignored on purpose
        if (X11Window* window = windows_.Find(x.xany.window))
            (this->*handlers[x.type])(x, *window);
    }
    return true;
}

void X11Platform::CatchUp::Prepare(std::vector<TWaitHandle>&, int& timeoutMs)
{
    platform_.windows_.ForEach([&](X11Window* w) {
        if (!w->Deferred().Pending())
            return;
        auto left = std::chrono::ceil<std::chrono::milliseconds>(w->Deferred().Due() - X11DeferredPoints::Clock::now());
        int ms = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        timeoutMs = timeoutMs < 0 ? ms : std::min(timeoutMs, ms);
    });
}

void X11Platform::CatchUp::Dispatch(const std::vector<TWaitHandle>&)
{
    bool sent = false;
    auto now = X11DeferredPoints::Clock::now();
    platform_.windows_.ForEach([&](X11Window* w) {
        if (w->Deferred().Pending() && w->Deferred().Due() <= now) {
            w->CatchUp();
            sent = true;
        }
    });
    if (sent)
        XFlush(platform_.display_);
}

void X11Platform::LookChanged()
{
    windows_.ForEach([&](X11Window* window) { Queue().Push(WindowEvent(TEvent::Kind::LookChanged, window)); });
}

bool X11Platform::SetWaitSource(TWaitSource* source)
{
    wait_.SetSource(source);
    return true;
}

void X11Platform::OnButton(XEvent& x, X11Window& w)
{
    if (x.xbutton.button == Button1)
        Queue().Push(MouseEvent(x.type == ButtonPress ? TEvent::Kind::MouseDown : TEvent::Kind::MouseUp, &w,
                                x.xbutton.x, x.xbutton.y));
}

void X11Platform::OnMotion(XEvent& x, X11Window& w)
{
    // Only the latest position matters.
    while (XCheckTypedWindowEvent(display_, x.xmotion.window, MotionNotify, &x)) {
    }
    Queue().Push(MouseEvent(TEvent::Kind::MouseMove, &w, x.xmotion.x, x.xmotion.y));
}

void X11Platform::OnKey(XEvent& x, X11Window& w)
{
    unsigned code = x.xkey.keycode & 0xFF;
    bool pressed = x.type == KeyPress;
    if (!pressed && IsRepeatRelease(x.xkey))
        return; // the key is still down
    bool repeat = pressed && keysDown_[code];
    keysDown_[code] = pressed;
    KeySym sym = XLookupKeysym(&x.xkey, 0);
    // As a key listener expects it: the symbol with the modifiers applied.
    char text[32] = "";
    KeySym typed = NoSymbol;
    int length = XLookupString(&x.xkey, text, sizeof text - 1, &typed, nullptr);
    const char* name = XKeysymToString(typed);
    TKeyDetail detail{static_cast<std::uint32_t>(typed), code, x.xkey.state, static_cast<std::uint32_t>(x.xkey.time),
                      KeyString({text, static_cast<std::size_t>(std::max(length, 0))}, name ? name : "")};
    Queue().Push(KeyEvent(pressed, &w, KeyOfKeysym(static_cast<std::uint32_t>(sym)), (x.xkey.state & ShiftMask) != 0,
                          repeat, std::move(detail)));
}

bool X11Platform::IsRepeatRelease(const XKeyEvent& release)
{
    // Autorepeat writes the release and the press together, so the press is
    // already readable when it matters; looking never blocks.
    if (detectableRepeat_ || XEventsQueued(display_, QueuedAfterReading) == 0)
        return false;
    XEvent next;
    XPeekEvent(display_, &next);
    return next.type == KeyPress && next.xkey.window == release.window && next.xkey.keycode == release.keycode
        && next.xkey.time == release.time;
}

void X11Platform::OnFocusOut(XEvent& x, X11Window& w)
{
    // Focus moving inside our window, or a grab's brief theft, is no loss.
    if (x.xfocus.detail == NotifyInferior || x.xfocus.mode == NotifyGrab || x.xfocus.mode == NotifyUngrab)
        return;
    // Keys released while we are not looking never come back to us.
    keysDown_.reset();
    Queue().Push(WindowEvent(TEvent::Kind::Deactivate, &w));
}

void X11Platform::OnExpose(XEvent& x, X11Window& w)
{
    w.Copy(x.xexpose.x, x.xexpose.y, x.xexpose.width, x.xexpose.height);
}

void X11Platform::OnConfigure(XEvent& x, X11Window& w)
{
    const XConfigureEvent& c = x.xconfigure;
    // A real event inside a window manager's frame gives the position in the
    // frame; the manager's synthetic one, and any event on the root, give it on screen.
    TPoint at{c.x, c.y};
    if (!c.send_event && w.Reparented())
        at = {w.Description().Bounds.Left, w.Description().Bounds.Top};
    TRect bounds{at.X, at.Y, at.X + c.width, at.Y + c.height};
    w.Configured(bounds);
    Queue().Push(ConfiguredEvent(&w, bounds));
}

void X11Platform::OnReparent(XEvent& x, X11Window& w)
{
    w.SetReparented(x.xreparent.parent != RootWindow(display_, screen_));
}

void X11Platform::OnDestroy(XEvent&, X11Window& w)
{
    w.Destroyed();
    Queue().Push(WindowEvent(TEvent::Kind::Destroyed, &w));
}

void X11Platform::OnClientMessage(XEvent& x, X11Window& w)
{
    if (x.xclient.message_type == atoms_.WmProtocols
        && static_cast<Atom>(x.xclient.data.l[0]) == atoms_.WmDeleteWindow)
        Queue().Push(WindowEvent(TEvent::Kind::Close, &w));
}
