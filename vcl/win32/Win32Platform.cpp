// The Win32 message loop as the core's event source, text through GDI, the
// work area, the icon and the platform's own error box.
#include "Win32Platform.h"

#include "Exception.h"
#include "Win32Window.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <vector>

std::unique_ptr<TPlatform> CreatePlatform()
{
    // A DLL named without its folder is searched for beside the program
    // first: one planted there (an exe unpacked into Downloads) would run
    // inside it. From here on, only the system folder is searched.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    return std::make_unique<Win32Platform>();
}

std::wstring Utf16(std::string_view text)
{
    if (text.empty())
        return {};
    int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

Win32Platform::Win32Platform() : instance_(GetModuleHandleW(nullptr))
{
    // The manifest makes the process aware of each monitor's resolution;
    // the layout is scaled from 96 to the primary one's, and again when the
    // window moves to a monitor of another.
    ppi_ = static_cast<int>(GetDpiForSystem());
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = Win32Window::Procedure;
    c.hInstance = instance_;
    c.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    c.lpszClassName = WindowClass();
    // No background brush: every pixel comes from the back buffer.
    if (!RegisterClassExW(&c))
        throw Exception("cannot register the window class");
    measure_ = CreateCompatibleDC(nullptr);
}

Win32Platform::~Win32Platform()
{
    for (auto& [key, font] : fonts_)
        DeleteObject(font);
    for (auto& [size, icon] : icons_)
        DestroyIcon(icon);
    DeleteDC(measure_);
    UnregisterClassW(WindowClass(), instance_);
}

std::unique_ptr<TNativeWindow> Win32Platform::CreateWindow(const TWindowDescription& description)
{
    // While the program runs, its installer and uninstaller can tell (they
    // would otherwise replace or remove it from under it): a mutex named for
    // it, held until the process ends.
    if (!running_ && description.Role == TWindowRole::Main && description.Program)
        running_ = CreateMutexW(nullptr, FALSE, Utf16("Local\\" + description.Program->AppId + "-running").c_str());
    return std::make_unique<Win32Window>(*this, description);
}

bool Win32Platform::Wait(int timeoutMs)
{
    // The window procedure pushes what it makes of each message into the queue.
    auto dispatchAll = [] {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return false;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return true;
    };
    if (!dispatchAll())
        return false;
    if (!Queue().Empty() || timeoutMs == 0)
        return true;
    // Wakes for messages sent from elsewhere too (WM_CANCELMODE, WM_KILLFOCUS),
    // which PeekMessage then delivers, so that none waits for a posted one.
    MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
    return dispatchAll();
}

TRect Win32Platform::WorkArea()
{
    RECT r{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0))
        return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return {r.left, r.top, r.right, r.bottom};
}

bool Win32Platform::ShowErrorBox(TNativeWindow* owner, const std::string& caption, const std::string& text)
{
    Win32Window* window = windows_.Of(owner);
    HWND parent = window && IsWindowVisible(window->Handle()) ? window->Handle() : nullptr;
    // A screen reader is told of the box as an alert once it is up, and of
    // its OK button's focus: a system that does not say so itself (Wine)
    // says nothing of either. Once a box: switching away and back to it is
    // no second alert (the system tells the focus coming back itself).
    static HWND alerted = nullptr;
    alerted = nullptr;
    HHOOK hook = SetWindowsHookExW(
        WH_CBT,
        [](int code, WPARAM w, LPARAM l) -> LRESULT {
            wchar_t kind[8] = L"";
            auto* window = reinterpret_cast<HWND>(w);
            if (code == HCBT_ACTIVATE && window != alerted && GetClassNameW(window, kind, 8) && !wcscmp(kind, L"#32770")) {
                alerted = window;
                NotifyWinEvent(EVENT_SYSTEM_ALERT, window, OBJID_CLIENT, CHILDID_SELF);
                if (HWND ok = GetDlgItem(window, IDOK))
                    NotifyWinEvent(EVENT_OBJECT_FOCUS, ok, OBJID_CLIENT, CHILDID_SELF);
            }
            return CallNextHookEx(nullptr, code, w, l);
        },
        nullptr, GetCurrentThreadId());
    // With an owner the box disables it; without one, every window of ours.
    MessageBoxW(parent, Utf16(text).c_str(), Utf16(caption).c_str(),
                MB_OK | MB_ICONSTOP | (parent ? MB_APPLMODAL : MB_TASKMODAL));
    if (hook)
        UnhookWindowsHookEx(hook);
    return true;
}

namespace {

HFONT MakeFont(int height, const std::wstring& face)
{
    // A negative height is the character height, as the layer means it.
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str());
}

// The scalable face Windows itself shows dialogs in where they ask for
// "MS Shell Dlg" (Microsoft Sans Serif; Tahoma under Wine).
std::wstring ScalableDialogFace()
{
    wchar_t face[LF_FACESIZE] = L"";
    DWORD size = sizeof face;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes",
                     L"MS Shell Dlg", RRF_RT_REG_SZ, nullptr, face, &size) == ERROR_SUCCESS && face[0])
        return face;
    return L"Microsoft Sans Serif";
}

} // namespace

HFONT Win32Platform::FontOf(const TFont& font) const
{
    auto key = std::make_pair(font.Name, font.Height);
    auto it = fonts_.find(key);
    if (it != fonts_.end())
        return it->second;
    HFONT made = MakeFont(font.Height, Utf16(font.Name));
    // A raster face ("MS Sans Serif") has a few sizes: where it has none
    // near the one asked for (8 points at 192 dpi), the text would stay
    // small while the layout grows, so the scalable face stands in. Where it
    // has the size, it stays: 96 dpi looks as it always has.
    HGDIOBJ old = SelectObject(measure_, made);
    TEXTMETRICW metrics{};
    GetTextMetricsW(measure_, &metrics);
    SelectObject(measure_, old);
    bool raster = !(metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE));
    int asked = font.Height < 0 ? -font.Height : font.Height;
    int got = font.Height < 0 ? metrics.tmHeight - metrics.tmInternalLeading : metrics.tmHeight;
    if (raster && std::abs(got - asked) > std::max(1, asked / 10)) {
        if (HFONT scalable = MakeFont(font.Height, ScalableDialogFace())) {
            DeleteObject(made);
            made = scalable;
        }
    }
    fonts_.emplace(key, made);
    return made;
}

int Win32Platform::TextWidth(const TFont& font, std::string_view text) const
{
    std::wstring wide = Utf16(text);
    SelectObject(measure_, FontOf(font));
    SIZE size{};
    GetTextExtentPoint32W(measure_, wide.c_str(), static_cast<int>(wide.size()), &size);
    return size.cx;
}

int Win32Platform::LineHeight(const TFont& font) const
{
    SelectObject(measure_, FontOf(font));
    TEXTMETRICW metrics{};
    GetTextMetricsW(measure_, &metrics);
    return metrics.tmHeight;
}

HICON Win32Platform::IconOf(const TIconSource& source, int size)
{
    if (!source)
        return nullptr;
    if (auto it = icons_.find(size); it != icons_.end())
        return it->second;
    TBitmap picture = source(size);
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = picture.Width();
    header.bV5Height = -picture.Height(); // top-down
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!color)
        return nullptr;
    auto* words = static_cast<std::uint32_t*>(bits);
    for (int i = 0; i < picture.Width() * picture.Height(); ++i)
        words[i] = 0xFF000000u | picture.Data()[i]; // opaque: the picture is square and whole
    // An all-clear mask: the colour shows everywhere. Rows are whole 16-bit words.
    std::vector<std::uint8_t> clear(static_cast<std::size_t>((picture.Width() + 15) / 16 * 2 * picture.Height()), 0);
    HBITMAP mask = CreateBitmap(picture.Width(), picture.Height(), 1, 1, clear.data());
    ICONINFO info{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(color);
    DeleteObject(mask);
    icons_.emplace(size, icon);
    return icon;
}
