// Drives skelmira.exe or the demo as a user would: started, its window
// found by its title, clicked and typed at with the system's input, its
// pixels read from the screen, closed.
#pragma once

#include "ProgramDriver.h"
#include "Win32Pixels.h"

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A path as Windows sees it: Wine maps the Unix root to Z:.
inline std::wstring WindowsPath(const char* unixPath)
{
    std::wstring path = L"Z:";
    for (const char* c = unixPath; *c; ++c)
        path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    return path;
}

inline void SendKey(WORD key, bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof(INPUT));
}

// A value of the current user's registry, set for as long as this lives:
// what programs started meanwhile read (the resolution, colours, the theme).
class RegistryValue {
public:
    RegistryValue(const wchar_t* key, const wchar_t* name, DWORD type, const void* data, DWORD size)
        : key_(key), name_(name)
    {
        DWORD oldSize = sizeof old_;
        had_ = RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY, &oldType_, old_, &oldSize) == ERROR_SUCCESS;
        oldSize_ = oldSize;
        RegSetKeyValueW(HKEY_CURRENT_USER, key, name, type, data, size);
    }
    RegistryValue(const wchar_t* key, const wchar_t* name, const wchar_t* text)
        : RegistryValue(key, name, REG_SZ, text, static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)))
    {
    }
    ~RegistryValue()
    {
        if (had_)
            RegSetKeyValueW(HKEY_CURRENT_USER, key_, name_, oldType_, old_, oldSize_);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, key_, name_);
    }
    RegistryValue(const RegistryValue&) = delete;
    RegistryValue& operator=(const RegistryValue&) = delete;

private:
    const wchar_t* key_;
    const wchar_t* name_;
    bool had_ = false;
    DWORD oldType_ = 0;
    BYTE old_[512];
    DWORD oldSize_ = 0;
};

class Win32Driver : public TProgramDriver {
public:
    HWND Window() const { return window_; }
    DWORD ProcessId() const { return process_.dwProcessId; }

    ~Win32Driver() override
    {
        repeat_.Stop();
        if (process_.hProcess) {
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(process_.hProcess, 1);
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
        if (!errors_.empty())
            DeleteFileW(errors_.c_str());
    }

    void Start(TProgramKind kind) override
    {
        bool demo = kind == TProgramKind::Demo;
        StartExe(WindowsPath(demo ? DEMO_EXE : SKELMIRA_EXE), demo ? L"Demo" : L"Skelmira");
    }
    // The program at exe, whose window has title.
    void StartExe(const std::wstring& exe, const wchar_t* title)
    {
        std::wstring command = L"\"" + exe + L"\"";
        // Its stderr into a file of the test's own.
        wchar_t folder[MAX_PATH], file[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        GetTempFileNameW(folder, L"err", 0, file);
        errors_ = file;
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE err = CreateFileW(file, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdError = err;
        ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                   &process_));
        CloseHandle(err);
        WaitForInputIdle(process_.hProcess, 10000);
        for (int i = 0; i < 1000 && !IsWindowVisible(window_); ++i, Sleep(10))
            window_ = FindWindowW(nullptr, title);
        ASSERT_TRUE(IsWindowVisible(window_)) << "no window of the program's title";
        Sleep(300); // painted once shown
    }
    std::string Title() override
    {
        wchar_t text[256] = L"";
        GetWindowTextW(window_, text, 256);
        std::string ascii;
        for (const wchar_t* c = text; *c; ++c)
            ascii += static_cast<char>(*c);
        return ascii;
    }
    std::pair<int, int> ClientSize() override
    {
        RECT client;
        GetClientRect(window_, &client);
        return {client.right, client.bottom};
    }
    bool FixedSize() override
    {
        LONG style = GetWindowLongW(window_, GWL_STYLE);
        return !(style & WS_THICKFRAME) && !(style & WS_MAXIMIZEBOX);
    }
    void Click(int x, int y) override
    {
        POINT p{x, y};
        ClientToScreen(window_, &p);
        SetForegroundWindow(window_);
        SetCursorPos(p.x, p.y);
        INPUT input[2]{};
        input[0].type = input[1].type = INPUT_MOUSE;
        input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, input, sizeof(INPUT));
    }
    // A key held down repeats as a keyboard's does (TKeyRepeat).
    void Key(TUserKey key, bool down) override
    {
        static const WORD keys[] = {VK_TAB, VK_TAB, VK_SPACE, VK_RETURN};
        WORD vk = keys[static_cast<int>(key)];
        if (!down)
            repeat_.Stop();
        if (down && !Ours(GetForegroundWindow()))
            SetForegroundWindow(window_);
        if (key == TUserKey::ShiftTab && down)
            SendKey(VK_SHIFT, true);
        SendKey(vk, down);
        if (key == TUserKey::ShiftTab && !down)
            SendKey(VK_SHIFT, false);
        if (down)
            repeat_.Start([vk] { SendKey(vk, true); });
    }
    int PlotPoints() override
    {
        // The panel's two-pixel frame at (12, 68) and the plot inside it.
        POINT origin{12, 68};
        ClientToScreen(window_, &origin);
        std::vector<std::uint32_t> panel = ScreenPixels({origin.x, origin.y, origin.x + 304, origin.y + 304});
        return PlotPointsIn([&](int x, int y) { return panel[static_cast<std::size_t>(y * 304 + x)]; });
    }
    int WindowCount() override
    {
        struct Count {
            DWORD process;
            int shown;
        } count{process_.dwProcessId, 0};
        EnumWindows(
            [](HWND w, LPARAM l) -> BOOL {
                auto* c = reinterpret_cast<Count*>(l);
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                c->shown += pid == c->process && IsWindowVisible(w);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&count));
        return count.shown;
    }
    void Close() override { PostMessageW(window_, WM_CLOSE, 0, 0); }
    int ExitStatus() override
    {
        if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 1;
        GetExitCodeProcess(process_.hProcess, &code);
        return static_cast<int>(code);
    }
    std::string Errors() override
    {
        std::ifstream f(errors_.c_str());
        std::stringstream text;
        text << f.rdbuf();
        return text.str();
    }

private:
    bool Ours(HWND w) const
    {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        return w && pid == process_.dwProcessId;
    }

    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
    std::wstring errors_;
    TKeyRepeat repeat_;
};

