// skelmira.exe as a user meets it: started, its window found by its title,
// clicked with real input, its pixels read from the screen, closed.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The program's path as Windows sees it: Wine maps the Unix root to Z:.
std::wstring ProgramPath()
{
    std::wstring path = L"Z:";
    for (const char* c = SKELMIRA_EXE; *c; ++c)
        path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    return path;
}

struct Skelmira : testing::Test {
    void SetUp() override
    {
        std::wstring command = L"\"" + ProgramPath() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                   &process));
        WaitForInputIdle(process.hProcess, 10000);
        for (int i = 0; i < 1000 && !IsWindowVisible(window); ++i, Sleep(10))
            window = FindWindowW(nullptr, L"Skelmira");
        ASSERT_TRUE(IsWindowVisible(window)) << "no window titled Skelmira";
        Sleep(300); // painted once shown
    }
    void TearDown() override
    {
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }

    // A left click at (x, y) of the client area, through the system's input.
    void Click(int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(window, &p);
        SetForegroundWindow(window);
        SetCursorPos(p.x, p.y);
        INPUT input[2]{};
        input[0].type = input[1].type = INPUT_MOUSE;
        input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, input, sizeof(INPUT));
    }

    // Black pixels in the plot, or -1 where a pixel is neither black nor white.
    int BlackInPlot()
    {
        POINT origin{14, 70};
        ClientToScreen(window, &origin);
        HDC screen = GetDC(nullptr);
        int black = 0;
        HDC memory = CreateCompatibleDC(screen);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 300, -300, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, dib);
        BitBlt(memory, 0, 0, 300, 300, screen, origin.x, origin.y, SRCCOPY);
        GdiFlush();
        const auto* words = static_cast<const std::uint32_t*>(bits);
        for (int i = 0; i < 300 * 300; ++i) {
            std::uint32_t c = words[i] & 0xFFFFFF;
            if (c == 0)
                ++black;
            else if (c != 0xFFFFFF)
                black = -1000000;
        }
        SelectObject(memory, old);
        DeleteObject(dib);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        return black < 0 ? -1 : black;
    }

    // Waits for the plot to show a count of black pixels that pleases want.
    template <class Want> int WaitForPlot(Want want)
    {
        int black = BlackInPlot();
        for (int i = 0; i < 200 && !want(black); ++i, Sleep(10))
            black = BlackInPlot();
        return black;
    }

    PROCESS_INFORMATION process{};
    HWND window = nullptr;
};

TEST_F(Skelmira, PlotsOnAClickClearsAndClosesWithExitCodeZero)
{
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 327);
    EXPECT_EQ(client.bottom, 413);
    EXPECT_EQ(BlackInPlot(), 0);

    Click(277, 56); // "1000 x Rand"
    int black = WaitForPlot([](int b) { return b > 0; });
    EXPECT_GE(black, 1);
    EXPECT_LE(black, 1000);

    Click(49, 56); // "Clear"
    EXPECT_EQ(WaitForPlot([](int b) { return b == 0; }), 0);

    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    EXPECT_EQ(code, 0u);
}

} // namespace
