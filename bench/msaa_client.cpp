// A screen reader's part in bench/windows-accessibility: finds the window
// titled argv[1], reads its client object's children as a screen reader does
// on arrival, listens for every WinEvent of the program, and then only
// listens for argv[2] seconds. Prints the children read and the events heard.
#include <initguid.h> // IID_IAccessible here, not an import library's thunk

#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <cstdlib>

namespace {

int heard = 0;

void CALLBACK Hear(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD)
{
    ++heard;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    wchar_t title[256];
    MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, title, 256);
    HWND window = nullptr;
    for (int i = 0; i < 500 && !window; ++i, Sleep(10))
        window = FindWindowW(nullptr, title);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IAccessible* client = nullptr;
    if (!window || FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                     reinterpret_cast<void**>(&client))))
        return 1;
    long count = 0;
    client->get_accChildCount(&count);
    for (long id = 0; id <= count; ++id) {
        VARIANT child;
        child.vt = VT_I4;
        child.lVal = id;
        BSTR name = nullptr;
        if (client->get_accName(child, &name) == S_OK)
            SysFreeString(name);
    }
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, Hear, process, 0, WINEVENT_OUTOFCONTEXT);
    std::printf("read %ld children; listening\n", count);
    std::fflush(stdout);
    DWORD end = GetTickCount() + static_cast<DWORD>(std::atoi(argv[2])) * 1000;
    for (DWORD now; (now = GetTickCount()) < end;) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    std::printf("heard %d events\n", heard);
    UnhookWinEvent(hook);
    client->Release();
    CoUninitialize();
    return 0;
}
