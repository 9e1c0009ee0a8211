// Top-level windows: frame hints for the window manager, and the pixmap that
// all painting goes into, copied to the screen after painting and on Expose
// (a press's points, where the server is local, go onto the window first).
#include "X11Window.h"

#include "X11Drawing.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <unistd.h>

namespace {

// The Motif hints the window managers read for which frame parts and functions to give.
struct MotifWmHints {
    // Xlib reads format-32 property data as an array of long, 64 bits wide or not, so each field
    // is a long and the five of them are the count DescribeFrame passes.
    unsigned long flags, functions, decorations;
    long inputMode;
    unsigned long status;
};
// The flags say which of the fields after them a window manager should heed.
constexpr unsigned long MwmHintsFunctions = 1, MwmHintsDecorations = 2;
constexpr unsigned long MwmFuncAll = 1, MwmFuncResize = 2, MwmFuncMove = 4, MwmFuncMinimize = 8,
                        MwmFuncMaximize = 16, MwmFuncClose = 32;
constexpr unsigned long MwmDecorAll = 1, MwmDecorBorder = 2, MwmDecorTitle = 8, MwmDecorMenu = 16;

void SetAtomProperty(Display* dpy, Window w, Atom property, Atom value)
{
    XChangeProperty(dpy, w, property, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&value), 1);
}

void SetUtf8Property(Display* dpy, Window w, Atom property, Atom utf8, const std::string& text)
{
    XChangeProperty(dpy, w, property, utf8, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
}

} // namespace

// The order matters: the window comes first because the GCs, the properties and the pixmap are all
// made on it. It is not mapped here, so the hints are in place before Show brings it to the window
// manager's notice.
X11Window::X11Window(X11Platform& platform, const TWindowDescription& description)
    : TNativeWindow(description), platform_(platform)
{
    const TRect& b = description.Bounds;
    Display* dpy = platform.Dpy();
    int screen = platform.Screen();
    XSetWindowAttributes attributes{};
    // No background: the server would clear exposed areas before we copy, and flicker.
    attributes.background_pixmap = None;
    // On a resize the server keeps the old contents at the top left instead of discarding them, so
    // what stays visible need not be painted again.
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | Button1MotionMask | KeyPressMask
        | KeyReleaseMask | FocusChangeMask | StructureNotifyMask;
    // X refuses a window of zero width or height, so empty bounds give a 1 by 1 window. Depth and
    // visual are the root's, which the pixmap's depth has to match.
    window_ = XCreateWindow(dpy, RootWindow(dpy, screen), b.Left, b.Top, static_cast<unsigned>(std::max(b.Width(), 1)),
                            static_cast<unsigned>(std::max(b.Height(), 1)), 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWBackPixmap | CWBitGravity | CWEventMask, &attributes);
    // Copies would otherwise each queue a NoExpose event that wakes the loop for nothing.
    XGCValues values{};
    values.graphics_exposures = False;
    gc_ = XCreateGC(dpy, window_, GCGraphicsExposures, &values);
    // The painter's GC keeps its clip from paint to paint (it is sent again
    // only when it changes); copies and fills of the whole go through this one.
    copyGc_ = XCreateGC(dpy, window_, GCGraphicsExposures, &values);
    platform.Windows().Add(window_, this);
    DescribeFrame(platform, window_, description);
    SetIdentity();
    SetCaption(description.Caption);
    SetIcon();
    EnsurePixmap();
}

X11Window::~X11Window()
{
    Display* dpy = platform_.Dpy();
    // The painter was made on the pixmap and gc_, so it goes before either is freed. Those are
    // this client's own resources and outlive a window destroyed from outside, so they are freed
    // even then; only the window itself must not be destroyed twice.
    painter_.reset();
    platform_.Windows().Remove(window_);
    if (pixmap_)
        XFreePixmap(dpy, pixmap_);
    XFreeGC(dpy, gc_);
    XFreeGC(dpy, copyGc_);
    if (!destroyed_)
        XDestroyWindow(dpy, window_);
    XFlush(dpy);
}

void X11Window::SetSizeHints()
{
    SetSizeHints(platform_.Dpy(), window_, Description());
}

void X11Window::SetSizeHints(Display* dpy, Window window, const TWindowDescription& d)
{
    const TRect& b = d.Bounds;
    XSizeHints* size = XAllocSizeHints();
    // Static gravity: the position is the client area's, both ways, so a move
    // reported by the window manager and set back lands where it was.
    size->flags = PPosition | USPosition | PSize | PWinGravity;
    size->x = b.Left;
    size->y = b.Top;
    size->width = b.Width();
    size->height = b.Height();
    size->win_gravity = StaticGravity;
    // Equal least and greatest sizes leave nothing to resize: a fixed 400 by 300 form has 400 for
    // both widths and 300 for both heights.
    if (d.Fixed) {
        size->flags |= PMinSize | PMaxSize;
        size->min_width = size->max_width = b.Width();
        size->min_height = size->max_height = b.Height();
    }
    XSetWMNormalHints(dpy, window, size);
    XFree(size);
}

void X11Window::DescribeFrame(X11Platform& platform, Window window, const TWindowDescription& d)
{
    Display* dpy = platform.Dpy();
    XWMHints* wm = XAllocWMHints();
    wm->flags = InputHint | StateHint;
    // The program takes the keyboard focus when the window manager gives it, and never has to grab
    // it itself.
    wm->input = True;
    wm->initial_state = NormalState;
    XSetWMHints(dpy, window, wm);
    XFree(wm);

    // WM_CLASS names the program: "skelmira", "Skelmira".
    std::string className = d.Program->ClassName, instanceName = d.Program->AppId;
    XClassHint classHint{instanceName.data(), className.data()};
    XSetClassHint(dpy, window, &classHint);
    SetSizeHints(dpy, window, d);

    MotifWmHints motif{MwmHintsFunctions | MwmHintsDecorations, MwmFuncAll, MwmDecorAll, 0, 0};
    if (d.Actions != waAll) {
        const std::pair<unsigned, unsigned long> functions[] = {{waMove, MwmFuncMove}, {waResize, MwmFuncResize},
                                                                {waMinimize, MwmFuncMinimize},
                                                                {waMaximize, MwmFuncMaximize}, {waClose, MwmFuncClose}};
        // The "all" bit turns the other bits into exceptions, so it is cleared before the allowed
        // ones are added. Move and close alone give 4 + 32 = 36; the decorations are 2 + 8 = 10,
        // or 26 with the system menu.
        motif.functions = 0;
        for (auto [action, function] : functions)
            motif.functions |= (d.Actions & action) ? function : 0;
        motif.decorations = MwmDecorBorder | MwmDecorTitle | (d.SystemMenu ? MwmDecorMenu : 0);
    }
    const X11Atoms& atoms = platform.Atoms();
    XChangeProperty(dpy, window, atoms.MotifWmHints, atoms.MotifWmHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&motif), 5);

    if (d.Role != TWindowRole::Main) {
        // An owner with no registered window leaves the dialog without the transient hint; its
        // type and modal state are still set.
        if (X11Window* owner = platform.Windows().Of(d.Owner))
            XSetTransientForHint(dpy, window, owner->Id());
        const X11DialogAtoms& dialog = platform.DialogAtoms();
        SetAtomProperty(dpy, window, dialog.NetWmWindowType, dialog.NetWmWindowTypeDialog);
        // Writing the state property directly works only while the window is unmapped; once it is
        // mapped, a window manager expects a request sent to the root window instead.
        if (d.Role == TWindowRole::Modal)
            SetAtomProperty(dpy, window, dialog.NetWmState, dialog.NetWmStateModal);
    }
}

void X11Window::SetIdentity()
{
    Display* dpy = platform_.Dpy();
    const X11Atoms& atoms = platform_.Atoms();
    const TProgramIdentity& program = *Description().Program;
    // With this protocol named, a close arrives as a client message the program can answer, rather
    // than as a cut connection.
    Atom protocols[] = {atoms.WmDeleteWindow};
    XSetWMProtocols(dpy, window_, protocols, 1);
    // The process, and the machine it runs on, which gives the number its meaning.
    char host[256] = "";
    if (gethostname(host, sizeof host - 1) == 0)
        XChangeProperty(dpy, window_, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<unsigned char*>(host), static_cast<int>(std::strlen(host)));
    // Widened to long, as format 32 needs.
    long pid = static_cast<long>(getpid());
    XChangeProperty(dpy, window_, atoms.NetWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    // The taskbar shows the application's title.
    SetUtf8Property(dpy, window_, atoms.NetWmIconName, atoms.Utf8String, program.Title);
    XSetIconName(dpy, window_, program.Title.c_str());

    // The launcher's startup notification is this window's.
    if (Description().Role == TWindowRole::Main && !platform_.StartupId().empty())
        SetUtf8Property(dpy, window_, platform_.StartupAtoms().NetStartupId, atoms.Utf8String,
                        platform_.StartupId());
}

void X11Window::SetCaption(const std::string& caption)
{
    Display* dpy = platform_.Dpy();
    // The older WM_NAME, for window managers that don't read the UTF-8 one set next.
    XStoreName(dpy, window_, caption.c_str());
    SetUtf8Property(dpy, window_, platform_.Atoms().NetWmName, platform_.Atoms().Utf8String, caption);
}

void X11Window::CaptionChanged()
{
    if (!destroyed_)
        SetCaption(Description().Caption);
}

void X11Window::BoundsChanged()
{
    if (destroyed_)
        return;
    // The hints go before the resize: a window manager still holding the old least and greatest
    // size could refuse the new one. The pixmap is left alone here and is remade at the next
    // BeginPaint, when its size no longer matches.
    SetSizeHints(); // a fixed size is fixed at the new size
    const TRect& b = Description().Bounds;
    XMoveResizeWindow(platform_.Dpy(), window_, b.Left, b.Top, static_cast<unsigned>(std::max(b.Width(), 1)),
                      static_cast<unsigned>(std::max(b.Height(), 1)));
    XFlush(platform_.Dpy());
}

void X11Window::SetIcon()
{
    const std::vector<long>& icon = platform_.IconProperty(Description().Program->Icon);
    // Without an icon the property is left out, not written empty.
    if (icon.empty())
        return;
    XChangeProperty(platform_.Dpy(), window_, platform_.Atoms().NetWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));
}

void X11Window::Show()
{
    if (destroyed_)
        return;
    XMapRaised(platform_.Dpy(), window_);
    if (Description().Role == TWindowRole::Main)
        platform_.MainWindowShown();
    XFlush(platform_.Dpy());
}

void X11Window::Hide()
{
    if (destroyed_)
        return;
    XUnmapWindow(platform_.Dpy(), window_);
    XFlush(platform_.Dpy());
}

void X11Window::EnsurePixmap()
{
    int w = std::max(Description().Bounds.Width(), 1), h = std::max(Description().Bounds.Height(), 1);
    if (pixmap_ && w == pixmapWidth_ && h == pixmapHeight_)
        return;
    Display* dpy = platform_.Dpy();
    // The painter draws into the old pixmap, so it is dropped before that is freed; BeginPaint
    // makes another.
    painter_.reset();
    deferred_ = {}; // the new pixmap is painted whole
    if (pixmap_)
        XFreePixmap(dpy, pixmap_);
    pixmap_ = XCreatePixmap(dpy, window_, static_cast<unsigned>(w), static_cast<unsigned>(h),
                            static_cast<unsigned>(DefaultDepth(dpy, platform_.Screen())));
    pixmapWidth_ = w;
    pixmapHeight_ = h;
    // A new pixmap's contents are undefined, so it starts in the form's colour, which is what an
    // Expose before the first paint shows.
    XSetForeground(dpy, copyGc_, platform_.PixelOf(Description().Color));
    XFillRectangle(dpy, pixmap_, copyGc_, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
}

TPainter& X11Window::BeginPaint()
{
    EnsurePixmap();
    // The painter is kept from paint to paint and made again only after a change of size has
    // dropped it.
    if (!painter_)
        painter_ = MakeX11Painter(platform_, pixmap_, window_, gc_, onScreen_, deferred_, copyGc_);
    return *painter_;
}

void X11Window::Present(const TRect& r)
{
    // The copy is skipped only when a single rectangle already on screen holds all of r. For r
    // from 10,10 to 20,20, one from 0,0 to 50,50 does; one ending at x 15 does not, and two that
    // cover r only together still lead to a copy.
    if (std::none_of(onScreen_.begin(), onScreen_.end(), [&](const TRect& s) { return s.Intersect(r) == r; }))
        Copy(r.Left, r.Top, r.Width(), r.Height());
}

void X11Window::EndPaint()
{
    // What was painted straight onto the window counts for this paint alone, so Present belongs
    // before this call; afterwards it would copy the same area again.
    onScreen_.clear();
    XFlush(platform_.Dpy());
}

void X11Window::CatchUp()
{
    if (!destroyed_)
        deferred_.Send(platform_.Dpy(), pixmap_, copyGc_);
}

void X11Window::Copy(int x, int y, int width, int height)
{
    if (destroyed_)
        return;
    // Where points are on the window but not yet in the pixmap, the pixmap is behind, and copying
    // it would wipe them off the screen. The test takes edges, not sizes: 10, 20, 30 wide and 40
    // high becomes 10, 20, 40, 60.
    if (deferred_.Meets({x, y, x + width, y + height}))
        CatchUp();
    // Window and pixmap share their origin, so source and target are the same place. An area
    // beyond the pixmap's edge is left as it was, since the window has no background to fill it
    // with.
    XCopyArea(platform_.Dpy(), pixmap_, window_, copyGc_, x, y, static_cast<unsigned>(width),
              static_cast<unsigned>(height), x, y);
}
