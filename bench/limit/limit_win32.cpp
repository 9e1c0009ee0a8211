// The floor for Skelmira's window on Windows: the same 327 x 413 client area
// in the same dialog frame, the same captions through GDI in "MS Sans Serif",
// a white 300 x 300 plot in the same bevels, and per click on the plot
// button's rectangle the same visible work: the button drawn pressed, then
// (released over it) raised again with its focus mark, 1000 points and the
// count's new caption. Straight onto the window: no layer, no back buffer.
#include "Skelmira.h"

#include <windows.h>

#include <string>

namespace {

struct Caption {
    int x, y;
    const wchar_t* text;
    UINT align;
};

const Caption captions[] = {
    {12, 8, L"Random Number Generator Distribution", TA_LEFT},
    {315, 8, L"[Plot of r(n), r(n+1)]", TA_RIGHT},
    {12, 24, L"Public domain: free of copyright", TA_LEFT},
    {49, 50, L"Clear", TA_CENTER},
    {277, 50, L"1000 x Rand", TA_CENTER},
    {12, 376, L"[300 x 300 Grid]", TA_LEFT},
    {312, 376, L"Rand Count: 0", TA_RIGHT},
    {3, 397, L"Skelmira - a 64-bit generator, plotted in pairs", TA_LEFT},
};

HFONT font;
TSkelmira generator(0);
long count = 0;
bool pressed = false;

void Fill(HDC dc, int x, int y, int w, int h, COLORREF c)
{
    SetDCBrushColor(dc, c);
    RECT r{x, y, x + w, y + h};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void Edge(HDC dc, int x, int y, int w, int h, COLORREF tl, COLORREF br)
{
    Fill(dc, x, y, w, 1, tl);
    Fill(dc, x, y, 1, h, tl);
    Fill(dc, x, y + h - 1, w, 1, br);
    Fill(dc, x + w - 1, y, 1, h, br);
}

void Text(HDC dc, int x, int y, const std::wstring& text, UINT align)
{
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, align | TA_TOP);
    ExtTextOutW(dc, x, y, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
}

// The plot button, raised or pressed, with its caption and focus mark.
void PlotButton(HDC dc, bool down)
{
    const int x = 240, y = 48, w = 75, h = 17, shift = down ? 1 : 0;
    Fill(dc, x, y, w, h, RGB(0xC0, 0xC0, 0xC0));
    if (down) {
        Edge(dc, x, y, w, h, 0, 0);
        Edge(dc, x + 1, y + 1, w - 2, h - 2, RGB(0x80, 0x80, 0x80), RGB(0x80, 0x80, 0x80));
    } else {
        Edge(dc, x, y, w, h, RGB(0xFF, 0xFF, 0xFF), 0);
        Edge(dc, x + 1, y + 1, w - 2, h - 2, RGB(0xDF, 0xDF, 0xDF), RGB(0x80, 0x80, 0x80));
    }
    Text(dc, x + w / 2 + shift, y + 2 + shift, L"1000 x Rand", TA_CENTER);
    for (int i = x + 3; i < x + w - 3; i += 2) {
        SetPixelV(dc, i, y + 3, 0);
        SetPixelV(dc, i, y + h - 4, 0);
    }
    for (int j = y + 3; j < y + h - 3; j += 2) {
        SetPixelV(dc, x + 3, j, 0);
        SetPixelV(dc, x + w - 4, j, 0);
    }
}

bool OnButton(LPARAM l)
{
    int x = static_cast<short>(LOWORD(l)), y = static_cast<short>(HIWORD(l));
    return x >= 240 && x < 315 && y >= 48 && y < 65;
}

LRESULT CALLBACK Procedure(HWND w, UINT message, WPARAM wp, LPARAM l)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        Fill(dc, 0, 0, 327, 413, RGB(0xC0, 0xC0, 0xC0));
        Edge(dc, 12, 68, 304, 304, RGB(0xFF, 0xFF, 0xFF), RGB(0x80, 0x80, 0x80));
        Edge(dc, 13, 69, 302, 302, RGB(0x80, 0x80, 0x80), RGB(0xFF, 0xFF, 0xFF));
        Fill(dc, 14, 70, 300, 300, RGB(0xFF, 0xFF, 0xFF));
        Edge(dc, 12, 48, 75, 17, RGB(0xFF, 0xFF, 0xFF), 0);
        Edge(dc, 240, 48, 75, 17, RGB(0xFF, 0xFF, 0xFF), 0);
        for (const Caption& c : captions)
            Text(dc, c.x, c.y, c.text, c.align);
        EndPaint(w, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetCapture(w);
        pressed = OnButton(l);
        if (pressed) {
            HDC dc = GetDC(w);
            PlotButton(dc, true);
            ReleaseDC(w, dc);
        }
        return 0;
    case WM_LBUTTONUP: {
        ReleaseCapture();
        if (!pressed || !OnButton(l))
            return 0;
        pressed = false;
        HDC dc = GetDC(w);
        PlotButton(dc, false);
        int x = generator.Next(300);
        for (int i = 0; i < 1000; ++i) {
            int y = generator.Next(300);
            SetPixelV(dc, 14 + x, 70 + y, 0);
            x = y;
        }
        count += 1000;
        Fill(dc, 200, 376, 112, 13, RGB(0xC0, 0xC0, 0xC0));
        Text(dc, 312, 376, L"Rand Count : " + std::to_wstring(count), TA_RIGHT);
        ReleaseDC(w, dc);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(w, message, wp, l);
    }
}

} // namespace

int main()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW c{};
    c.lpfnWndProc = Procedure;
    c.hInstance = instance;
    c.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    c.lpszClassName = L"Limit";
    RegisterClassW(&c);
    font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    RECT frame{205, 221, 205 + 327, 221 + 413};
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
    HWND w = CreateWindowExW(WS_EX_DLGMODALFRAME, L"Limit", L"Limit", style, frame.left, frame.top,
                             frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    ShowWindow(w, SW_SHOW);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
