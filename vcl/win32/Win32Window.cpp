// Top-level windows: the dialog frame, the trimmed system menu, the back
// buffer, and the window procedure that turns messages into the core's events.
#include "Win32Window.h"

#include "Exception.h"
#include "Win32Drawing.h"

#include <algorithm>
#include <utility>

namespace {

constexpr TKey KeyOf(WPARAM key)
{
    switch (key) {
    case VK_TAB: return TKey::Tab;
    case VK_SPACE: return TKey::Space;
    case VK_RETURN: return TKey::Enter;
    case VK_ESCAPE: return TKey::Escape;
    default: return TKey::Other;
    }
}

int SignedLow(LPARAM l) { return static_cast<short>(LOWORD(l)); }
int SignedHigh(LPARAM l) { return static_cast<short>(HIWORD(l)); }

} // namespace

Win32Window::Win32Window(Win32Platform& platform, const TWindowDescription& description)
    : TNativeWindow(description), platform_(platform), lookSeen_(platform.Look().Generation())
{
    bool fixed = description.Fixed;
    // The classic dialog frame: caption and close box, no sizing border and
    // no minimise or maximise box.
    style_ = fixed ? WS_OVERLAPPED | WS_CAPTION : WS_OVERLAPPEDWINDOW;
    if (description.SystemMenu)
        style_ |= WS_SYSMENU;
    exStyle_ = fixed ? WS_EX_DLGMODALFRAME : 0;
    HWND owner = nullptr;
    if (Win32Window* w = description.Role != TWindowRole::Main ? platform.Windows().Of(description.Owner) : nullptr)
        owner = w->Handle();
    RECT frame = FrameFor(description.Bounds);
    // Registered as it is made (in WM_NCCREATE): its first messages find it.
    window_ = CreateWindowExW(exStyle_, Win32Platform::WindowClass(), Utf16(description.Caption).c_str(), style_,
                              frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, owner, nullptr,
                              platform.Instance(), this);
    if (!window_)
        throw Exception("cannot create a window");
    if (HMENU menu = GetSystemMenu(window_, FALSE); menu && description.Actions != waAll) {
        // The window menu offers what the window does, and no more.
        const std::pair<unsigned, UINT> items[] = {{waMinimize | waMaximize, SC_RESTORE}, {waMove, SC_MOVE},
                                                   {waResize, SC_SIZE}, {waMinimize, SC_MINIMIZE},
                                                   {waMaximize, SC_MAXIMIZE}, {waClose, SC_CLOSE}};
        for (auto [actions, command] : items)
            if (!(description.Actions & actions))
                DeleteMenu(menu, command, MF_BYCOMMAND);
    }
    SetIcons();
    BOOL cues = FALSE;
    SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &cues, 0);
    hideFocus_ = !cues;
    // The system keeps the same state for the window (WM_QUERYUISTATE).
    SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(hideFocus_ ? UIS_SET : UIS_CLEAR, UISF_HIDEFOCUS), 0);
    EnsureBuffer();
}

void Win32Window::KeyboardUsed(WPARAM key)
{
    if (!hideFocus_ || (key != VK_TAB && key != VK_MENU && key != VK_LEFT && key != VK_RIGHT && key != VK_UP &&
                        key != VK_DOWN))
        return;
    hideFocus_ = false;
    SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
    Push(WindowEvent(TEvent::Kind::LookChanged, this));
}

Win32Window::~Win32Window()
{
    painter_.reset();
    platform_.Windows().Remove(window_);
    // What destruction sends (focus lost, and so on) is not the form's any more.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    if (buffer_) {
        SelectObject(buffer_, oldBitmap_);
        DeleteObject(bitmap_);
        DeleteDC(buffer_);
    }
}

RECT Win32Window::FrameFor(const TRect& client) const
{
    RECT r{client.Left, client.Top, client.Right, client.Bottom};
    UINT dpi = window_ ? GetDpiForWindow(window_) : static_cast<UINT>(platform_.PixelsPerInch());
    AdjustWindowRectExForDpi(&r, style_, FALSE, exStyle_, dpi);
    return r;
}

void Win32Window::SetIcons()
{
    const TIconSource& icon = Description().Program->Icon;
    UINT dpi = GetDpiForWindow(window_);
    if (HICON big = platform_.IconOf(icon, GetSystemMetricsForDpi(SM_CXICON, dpi)))
        SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    if (HICON small = platform_.IconOf(icon, GetSystemMetricsForDpi(SM_CXSMICON, dpi)))
        SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

void Win32Window::CaptionChanged()
{
    SetWindowTextW(window_, Utf16(Description().Caption).c_str());
}

void Win32Window::BoundsChanged()
{
    RECT frame = FrameFor(Description().Bounds);
    SetWindowPos(window_, nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::Show()
{
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
}

void Win32Window::Hide()
{
    ShowWindow(window_, SW_HIDE);
}

void Win32Window::EnsureBuffer()
{
    int w = std::max(Description().Bounds.Width(), 1), h = std::max(Description().Bounds.Height(), 1);
    if (buffer_ && w == bufferWidth_ && h == bufferHeight_)
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; // top-down: row 0 first, as the layer's words are
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB; // 0x00RRGGBB words, the layer's TColor
    void* bits = nullptr;
    HBITMAP made = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!made)
        throw Exception("cannot make a back buffer of " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
    if (!buffer_) {
        buffer_ = CreateCompatibleDC(nullptr);
        oldBitmap_ = SelectObject(buffer_, made);
    } else {
        SelectObject(buffer_, made);
        DeleteObject(bitmap_);
    }
    bitmap_ = made;
    bits_ = static_cast<std::uint32_t*>(bits);
    bufferWidth_ = w;
    bufferHeight_ = h;
    std::fill(bits_, bits_ + static_cast<std::size_t>(w) * static_cast<std::size_t>(h), Description().Color);
    if (painter_)
        painter_->SetBuffer({bits_, w, h});
}

TPainter& Win32Window::BeginPaint()
{
    EnsureBuffer();
    if (!painter_)
        painter_ = MakeWin32Painter(platform_, buffer_, {bits_, bufferWidth_, bufferHeight_}, hideFocus_);
    presented_ = RECT{};
    return *painter_;
}

void Win32Window::Present(const TRect& r)
{
    RECT part{r.Left, r.Top, r.Right, r.Bottom};
    UnionRect(&presented_, &presented_, &part);
}

void Win32Window::EndPaint()
{
    if (IsRectEmpty(&presented_))
        return;
    // One copy a paint: the buffer is whole, so the rectangle around every
    // painted part copies nothing stale.
    HDC dc = GetDC(window_);
    BitBlt(dc, presented_.left, presented_.top, presented_.right - presented_.left,
           presented_.bottom - presented_.top, buffer_, presented_.left, presented_.top, SRCCOPY);
    ReleaseDC(window_, dc);
}

void Win32Window::PostKey(bool pressed, WPARAM key, LPARAM flags)
{
    // Bit 30: the key was down already, so autorepeat sent this.
    Push(KeyEvent(pressed, this, KeyOf(key), GetKeyState(VK_SHIFT) < 0, (flags & (1L << 30)) != 0));
}

void Win32Window::PostConfigured()
{
    if (IsIconic(window_) || rescaling_)
        return;
    Configured(ClientOnScreen());
    Push(ConfiguredEvent(this, Description().Bounds));
}

TRect Win32Window::ClientOnScreen() const
{
    RECT client{};
    GetClientRect(window_, &client);
    POINT origin{0, 0};
    ClientToScreen(window_, &origin);
    return {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

LRESULT CALLBACK Win32Window::Procedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
        auto* self = static_cast<Win32Window*>(create->lpCreateParams);
        self->window_ = window;
        self->platform_.Windows().Add(window, self);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->Handle(message, w, l);
    return DefWindowProcW(window, message, w, l);
}

LRESULT Win32Window::Handle(UINT message, WPARAM w, LPARAM l)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(window_, &ps);
        if (buffer_)
            BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                   ps.rcPaint.bottom - ps.rcPaint.top, buffer_, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
        ::EndPaint(window_, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // the buffer covers it all
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE: {
        // Captured while the button is down, so the release comes to us
        // wherever it happens, and a click fires only over the button.
        if (message == WM_LBUTTONDOWN)
            SetCapture(window_);
        else if (message == WM_LBUTTONUP)
            ReleaseCapture();
        else if (!(w & MK_LBUTTON))
            return 0;
        Push(MouseEvent(message == WM_LBUTTONDOWN ? TEvent::Kind::MouseDown
                        : message == WM_LBUTTONUP ? TEvent::Kind::MouseUp
                                                  : TEvent::Kind::MouseMove,
                        this, SignedLow(l), SignedHigh(l)));
        return 0;
    }
    case WM_KEYDOWN:
        KeyboardUsed(w);
        PostKey(true, w, l);
        return 0;
    case WM_SYSKEYDOWN:
        KeyboardUsed(w);
        break; // the system's: Alt and the window menu
    case WM_UPDATEUISTATE:
        // Told by the system (another window's keys, a cue setting): followed.
        if (HIWORD(w) & UISF_HIDEFOCUS) {
            bool hide = LOWORD(w) == UIS_SET || (LOWORD(w) == UIS_INITIALIZE && hideFocus_);
            if (LOWORD(w) != UIS_INITIALIZE && hide != hideFocus_) {
                hideFocus_ = hide;
                Push(WindowEvent(TEvent::Kind::LookChanged, this));
            }
        }
        break;
    case WM_KEYUP:
        PostKey(false, w, l);
        return 0;
    case WM_SETFOCUS:
        Push(WindowEvent(TEvent::Kind::Activate, this));
        break;
    case WM_KILLFOCUS:
    case WM_CANCELMODE: // a message box or the system takes the input
        Push(WindowEvent(TEvent::Kind::Deactivate, this));
        break;
    case WM_GETOBJECT:
        if (Win32ObjectServer* server = platform_.ObjectServer())
            if (LRESULT served = server->ServeObject(*this, w, l))
                return served;
        break;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED:
        // Sent to every top-level window: each reads the look again (a few
        // calls) and repaints if it changed since the window last looked.
        platform_.Look().Refresh(message == WM_THEMECHANGED);
        if (platform_.Look().Generation() != lookSeen_) {
            lookSeen_ = platform_.Look().Generation();
            Push(WindowEvent(TEvent::Kind::LookChanged, this));
        }
        break;
    case WM_CLOSE:
        Push(WindowEvent(TEvent::Kind::Close, this));
        return 0; // the form decides
    case WM_MOVE:
    case WM_SIZE:
        PostConfigured();
        break;
    case WM_DPICHANGED: {
        // Where Windows suggests, then the layout scaled to the new
        // resolution; one no screen has (anyone may send this) is ignored.
        if (LOWORD(w) < MinPixelsPerInch || LOWORD(w) > MaxPixelsPerInch)
            return 0;
        const RECT* suggested = reinterpret_cast<const RECT*>(l);
        // Its size is the old layout's at the new resolution: not the form's.
        rescaling_ = true;
        SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        rescaling_ = false;
        Configured(ClientOnScreen());
        TEvent e = WindowEvent(TEvent::Kind::DpiChanged, this);
        e.PixelsPerInch = LOWORD(w);
        e.X = Description().Bounds.Left;
        e.Y = Description().Bounds.Top;
        Push(std::move(e));
        SetIcons();
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(window_, message, w, l);
}
