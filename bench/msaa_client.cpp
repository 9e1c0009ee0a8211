// A screen reader's part in bench/windows-accessibility: finds the window
// titled argv[1], reads its client object's children as a screen reader does
// on arrival, then listens for every WinEvent of the program for argv[2]
// seconds. Prints the tree it read and each event it heard, with the name
// of the object the event is about.
#include <initguid.h> // IID_IAccessible here, not an import library's thunk

#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int heard = 0;

std::string Utf8(const wchar_t* text)
{
    char buffer[512] = "";
    WideCharToMultiByte(CP_UTF8, 0, text ? text : L"", -1, buffer, sizeof buffer, nullptr, nullptr);
    return buffer;
}

std::string NameOf(IAccessible* object, VARIANT child)
{
    BSTR name = nullptr;
    if (object->get_accName(child, &name) != S_OK)
        return "";
    std::string text = Utf8(name);
    SysFreeString(name);
    return text;
}

const char* EventName(DWORD event)
{
    switch (event) {
    case EVENT_OBJECT_FOCUS: return "focus";
    case EVENT_OBJECT_NAMECHANGE: return "name change";
    case EVENT_OBJECT_STATECHANGE: return "state change";
    case EVENT_OBJECT_SHOW: return "show";
    case EVENT_OBJECT_HIDE: return "hide";
    case EVENT_OBJECT_LOCATIONCHANGE: return "location change";
    case EVENT_SYSTEM_ALERT: return "alert";
    case EVENT_SYSTEM_DIALOGSTART: return "dialog start";
    case EVENT_SYSTEM_DIALOGEND: return "dialog end";
    case EVENT_SYSTEM_FOREGROUND: return "foreground";
    default: return nullptr;
    }
}

void CALLBACK Hear(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    ++heard;
    IAccessible* accessible = nullptr;
    VARIANT v;
    VariantInit(&v);
    std::string name;
    if (SUCCEEDED(AccessibleObjectFromEvent(window, object, child, &accessible, &v))) {
        name = NameOf(accessible, v);
        accessible->Release();
    }
    const char* what = EventName(event);
    std::printf("event %s (0x%04lx) child %ld \"%s\"\n", what ? what : "other", event, child, name.c_str());
    std::fflush(stdout);
}

void PrintTree(IAccessible* client, long count)
{
    for (long id = 0; id <= count; ++id) {
        VARIANT child;
        child.vt = VT_I4;
        child.lVal = id;
        VARIANT role, state;
        VariantInit(&role);
        VariantInit(&state);
        client->get_accRole(child, &role);
        client->get_accState(child, &state);
        wchar_t roleText[64] = L"";
        GetRoleTextW(static_cast<DWORD>(role.lVal), roleText, 64);
        long l = 0, t = 0, w = 0, h = 0;
        client->accLocation(&l, &t, &w, &h, child);
        std::string states;
        for (DWORD bit = 1; bit; bit <<= 1)
            if (static_cast<DWORD>(state.lVal) & bit) {
                wchar_t text[64] = L"";
                GetStateTextW(bit, text, 64);
                states += (states.empty() ? "" : ", ") + Utf8(text);
            }
        BSTR action = nullptr;
        std::string press;
        if (client->get_accDefaultAction(child, &action) == S_OK) {
            press = " action \"" + Utf8(action) + "\"";
            SysFreeString(action);
        }
        std::printf("%s%2ld %s \"%s\" at %ld,%ld %ldx%ld%s [%s]\n", id ? "  " : "", id, Utf8(roleText).c_str(),
                    NameOf(client, child).c_str(), l, t, w, h, press.c_str(), states.c_str());
    }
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
    PrintTree(client, count);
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
