// skelmira.exe as a screen reader reads it: a client in another process
// reads the MSAA tree (roles, names, states, places at 96 and 192 dpi),
// presses a button through its default action, and hears the WinEvents as
// keys are typed and as the error box comes and goes.
#include "Win32Driver.h"

// IID_IAccessible defined here: from the import library it is a thunk,
// which AccessibleObjectFromWindow does not know.
#include <initguid.h>

#include <oleacc.h>

#include <functional>

namespace {

VARIANT Child(long id)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

std::wstring Take(BSTR text)
{
    std::wstring s = text ? text : L"";
    SysFreeString(text);
    return s;
}

struct Heard {
    DWORD event;
    HWND window;
    LONG object;
    LONG child;
    std::wstring name; // the object's name when the event came
};

// What a screen reader hears: every WinEvent of the program, out of context.
class Listener {
public:
    explicit Listener(DWORD process)
    {
        self_ = this;
        hook_ = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, Hear, process, 0, WINEVENT_OUTOFCONTEXT);
    }
    ~Listener()
    {
        UnhookWinEvent(hook_);
        self_ = nullptr;
    }
    // Pumps this thread's messages, which bring the events, until one that
    // matches has come (true) or ten seconds have passed.
    bool WaitFor(const std::function<bool(const Heard&)>& match, int rounds = 1000)
    {
        for (int i = 0; i < rounds; ++i) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            for (const Heard& h : heard_)
                if (match(h))
                    return true;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        return false;
    }
    void Forget() { heard_.clear(); }
    const std::vector<Heard>& All() const { return heard_; }
    std::string Log() const
    {
        std::string log;
        for (const Heard& h : heard_) {
            wchar_t kind[32] = L"";
            GetClassNameW(h.window, kind, 32);
            log += std::to_string(h.event) + " " + std::string(kind, kind + wcslen(kind)) + " object " +
                   std::to_string(h.object) + " child " + std::to_string(h.child) + " \"";
            for (wchar_t c : h.name)
                log += static_cast<char>(c);
            log += "\"\n";
        }
        return log;
    }

private:
    // Noted as it comes, before its name is asked for: asking pumps
    // messages, and the events that come meanwhile are later ones.
    static void CALLBACK Hear(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
    {
        if (!self_)
            return;
        std::size_t at = self_->heard_.size();
        self_->heard_.push_back({event, window, object, child, {}});
        IAccessible* accessible = nullptr;
        VARIANT v;
        VariantInit(&v);
        if (object == OBJID_CLIENT && SUCCEEDED(AccessibleObjectFromEvent(window, object, child, &accessible, &v))) {
            BSTR name = nullptr;
            if (accessible->get_accName(v, &name) == S_OK && self_ && at < self_->heard_.size())
                self_->heard_[at].name = Take(name);
            accessible->Release();
        }
    }

    static inline Listener* self_ = nullptr;
    HWINEVENTHOOK hook_ = nullptr;
    std::vector<Heard> heard_;
};

struct Msaa : testing::Test {
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override
    {
        if (client)
            client->Release();
        if (program.Window()) {
            program.Close();
            program.ExitStatus();
        }
        CoUninitialize();
    }
    void Start(TProgramKind kind = TProgramKind::Skelmira)
    {
        program.Start(kind);
        ASSERT_EQ(AccessibleObjectFromWindow(program.Window(), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                             reinterpret_cast<void**>(&client)),
                  S_OK);
    }
    std::wstring Name(long id)
    {
        BSTR name = nullptr;
        return client->get_accName(Child(id), &name) == S_OK ? Take(name) : L"(none)";
    }
    long Role(long id)
    {
        VARIANT role;
        VariantInit(&role);
        return client->get_accRole(Child(id), &role) == S_OK ? role.lVal : -1;
    }
    long State(long id)
    {
        VARIANT state;
        VariantInit(&state);
        return client->get_accState(Child(id), &state) == S_OK ? state.lVal : -1;
    }
    // The child's place relative to the window's client area.
    RECT Place(long id)
    {
        long l = 0, t = 0, w = 0, h = 0;
        client->accLocation(&l, &t, &w, &h, Child(id));
        POINT origin{0, 0};
        ClientToScreen(program.Window(), &origin);
        return {l - origin.x, t - origin.y, l - origin.x + w, t - origin.y + h};
    }
    long ChildId(const wchar_t* name)
    {
        long count = 0;
        client->get_accChildCount(&count);
        for (long id = 1; id <= count; ++id)
            if (Name(id) == name)
                return id;
        return 0;
    }

    Win32Driver program;
    IAccessible* client = nullptr;
};

struct Control {
    const wchar_t* name;
    long role;
    RECT place; // at 96 dpi; empty: a label, as wide as its text
};

const Control Controls[] = {
    {L"Random Number Generator Distribution", ROLE_SYSTEM_STATICTEXT, {}},
    {L"[Plot of r(n), r(n+1)]", ROLE_SYSTEM_STATICTEXT, {}},
    {L"Public domain: free of copyright", ROLE_SYSTEM_STATICTEXT, {}},
    {L"Clear", ROLE_SYSTEM_PUSHBUTTON, {12, 48, 87, 65}},
    {L"", ROLE_SYSTEM_GROUPING, {12, 68, 316, 372}},
    {L"Plot of r(n), r(n+1)", ROLE_SYSTEM_GRAPHIC, {14, 70, 314, 370}},
    {L"1000 x Rand", ROLE_SYSTEM_PUSHBUTTON, {240, 48, 315, 65}},
    {L"[300 x 300 Grid]", ROLE_SYSTEM_STATICTEXT, {}},
    {L"Rand Count: 0", ROLE_SYSTEM_STATICTEXT, {}},
    {L"Skelmira - a 64-bit generator, plotted in pairs", ROLE_SYSTEM_STATUSBAR, {0, 394, 327, 413}},
};

struct MsaaAtResolution : Msaa, testing::WithParamInterface<int> {};

TEST_P(MsaaAtResolution, TheWindowsChildrenAreItsControlsWithRolesNamesStatesAndPlaces)
{
    int dpi = GetParam();
    {
        auto pixels = static_cast<DWORD>(dpi);
        RegistryValue resolution(L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &pixels, sizeof pixels);
        ASSERT_NO_FATAL_FAILURE(Start());
    }
    auto [width, height] = program.ClientSize();
    ASSERT_EQ(width, 327 * dpi / 96) << "the program did not start at " << dpi << " dpi";
    EXPECT_EQ(Name(CHILDID_SELF), L"Skelmira");
    EXPECT_EQ(Role(CHILDID_SELF), ROLE_SYSTEM_CLIENT);
    RECT self = Place(CHILDID_SELF);
    EXPECT_EQ(self.left, 0);
    EXPECT_EQ(self.right, width);
    EXPECT_EQ(self.bottom, height);
    long count = 0;
    ASSERT_EQ(client->get_accChildCount(&count), S_OK);
    ASSERT_EQ(count, static_cast<long>(std::size(Controls)));
    for (long id = 1; id <= count; ++id) {
        const Control& c = Controls[id - 1];
        SCOPED_TRACE(testing::Message() << "child " << id);
        EXPECT_TRUE(Name(id) == c.name);
        EXPECT_EQ(Role(id), c.role);
        long state = State(id);
        EXPECT_FALSE(state & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE));
        EXPECT_EQ((state & STATE_SYSTEM_FOCUSABLE) != 0, c.role == ROLE_SYSTEM_PUSHBUTTON);
        RECT r = Place(id);
        if (c.place.right) {
            EXPECT_EQ(r.left, c.place.left * dpi / 96);
            EXPECT_EQ(r.top, c.place.top * dpi / 96);
            EXPECT_EQ(r.right, c.place.right * dpi / 96);
            EXPECT_EQ(r.bottom, c.place.bottom * dpi / 96);
        } else {
            EXPECT_TRUE(r.left >= 0 && r.right <= width && r.top >= 0 && r.bottom <= height && r.right > r.left);
        }
        IDispatch* object = reinterpret_cast<IDispatch*>(1);
        EXPECT_EQ(client->get_accChild(Child(id), &object), S_FALSE); // a simple element
        EXPECT_EQ(object, nullptr);
    }
    // Where a click lands, and where the focus is: the first button in the tab order.
    POINT origin{0, 0};
    ClientToScreen(program.Window(), &origin);
    VARIANT hit;
    VariantInit(&hit);
    ASSERT_EQ(client->accHitTest(origin.x + 277 * dpi / 96, origin.y + 56 * dpi / 96, &hit), S_OK);
    EXPECT_EQ(hit.lVal, 7);
    SetForegroundWindow(program.Window());
    VARIANT focus;
    VariantInit(&focus);
    for (int i = 0; i < 100 && client->get_accFocus(&focus) != S_OK; ++i)
        Sleep(20);
    EXPECT_EQ(focus.vt, VT_I4);
    EXPECT_EQ(focus.lVal, 4);
    EXPECT_TRUE(State(4) & STATE_SYSTEM_FOCUSED);
    // Navigation among the children.
    VARIANT next;
    VariantInit(&next);
    EXPECT_EQ(client->accNavigate(NAVDIR_FIRSTCHILD, Child(CHILDID_SELF), &next), S_OK);
    EXPECT_EQ(next.lVal, 1);
    EXPECT_EQ(client->accNavigate(NAVDIR_NEXT, Child(4), &next), S_OK);
    EXPECT_EQ(next.lVal, 5);
    EXPECT_EQ(client->accNavigate(NAVDIR_NEXT, Child(count), &next), S_FALSE);
    BSTR none = nullptr;
    EXPECT_EQ(client->get_accName(Child(count + 1), &none), E_INVALIDARG);
}

INSTANTIATE_TEST_SUITE_P(Dpi, MsaaAtResolution, testing::Values(96, 192),
                         [](const testing::TestParamInfo<int>& info) { return "At" + std::to_string(info.param); });

// The count a press changes is told as a name change and a live region's
// change, and comes to describe the button pressed (as where the focus is).
TEST_F(Msaa, PressIsTheButtonsDefaultActionAndTheCountIsToldAndDescribesTheButton)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Listener listener(program.ProcessId());
    long rand = ChildId(L"1000 x Rand"), count = ChildId(L"Rand Count: 0"), label = ChildId(L"[300 x 300 Grid]");
    ASSERT_GT(rand, 0);
    ASSERT_GT(count, 0);
    BSTR action = nullptr;
    ASSERT_EQ(client->get_accDefaultAction(Child(rand), &action), S_OK);
    EXPECT_EQ(Take(action), L"Press");
    EXPECT_EQ(client->get_accDefaultAction(Child(label), &action), S_FALSE);
    EXPECT_EQ(client->accDoDefaultAction(Child(label)), DISP_E_MEMBERNOTFOUND);

    ASSERT_EQ(client->accDoDefaultAction(Child(rand)), S_OK);
    EXPECT_TRUE(listener.WaitFor([&](const Heard& h) {
        return h.event == EVENT_OBJECT_NAMECHANGE && h.child == count && h.name == L"Rand Count : 1000";
    })) << listener.Log();
    EXPECT_EQ(Name(count), L"Rand Count : 1000");
    const DWORD liveRegionChanged = 0x8019; // EVENT_OBJECT_LIVEREGIONCHANGED
    EXPECT_TRUE(listener.WaitFor([&](const Heard& h) { return h.event == liveRegionChanged && h.child == count; }))
        << listener.Log();
    EXPECT_TRUE(listener.WaitFor([&](const Heard& h) { return h.event == EVENT_OBJECT_DESCRIPTIONCHANGE && h.child == rand; }))
        << listener.Log();
    BSTR description = nullptr;
    ASSERT_EQ(client->get_accDescription(Child(rand), &description), S_OK);
    EXPECT_EQ(Take(description), L"Rand Count : 1000");
    EXPECT_EQ(client->get_accDescription(Child(ChildId(L"Clear")), &description), S_FALSE); // not pressed yet
    EXPECT_GT(program.PlotPoints(), 0);
}

TEST_F(Msaa, FocusIsToldAsTabMovesIt)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Listener listener(program.ProcessId());
    program.Key(TUserKey::Tab, true);
    program.Key(TUserKey::Tab, false);
    // From "Clear" to "1000 x Rand", next in the tab order, and round again.
    EXPECT_TRUE(listener.WaitFor([&](const Heard& h) {
        return h.event == EVENT_OBJECT_FOCUS && h.window == program.Window() && h.child == 7 &&
               h.name == L"1000 x Rand";
    })) << listener.Log();
    program.Key(TUserKey::Tab, true);
    program.Key(TUserKey::Tab, false);
    EXPECT_TRUE(listener.WaitFor([&](const Heard& h) {
        return h.event == EVENT_OBJECT_FOCUS && h.child == 4 && h.name == L"Clear";
    })) << listener.Log();
}

// What a screen reader hears around the error box, in order: one alert
// when it opens and the focus on its OK; no second alert when the user
// switches away and back; when it closes, the focus on the button that
// failed, last (after what the system says of the window itself).
TEST_F(Msaa, TheErrorBoxIsToldAsAnAlertWithItsMessage)
{
    ASSERT_NO_FATAL_FAILURE(Start(TProgramKind::Demo));
    Listener listener(program.ProcessId());
    long fail = ChildId(L"Fail");
    ASSERT_GT(fail, 0);
    // The alerts and focus events since the last look, in words; those of
    // a window already gone (no name to be had) left out.
    auto heard = [&] {
        listener.WaitFor([](const Heard&) { return false; }, 30); // what is on its way
        std::vector<std::string> said;
        for (const Heard& h : listener.All())
            if ((h.event == EVENT_SYSTEM_ALERT || h.event == EVENT_OBJECT_FOCUS) && !h.name.empty())
                said.push_back(std::string(h.event == EVENT_SYSTEM_ALERT ? "alert " : "focus ") +
                               (h.window == program.Window() && h.child == CHILDID_SELF ? "window " : "") +
                               std::string(h.name.begin(), h.name.end()));
        listener.Forget();
        return said;
    };
    ASSERT_EQ(client->accDoDefaultAction(Child(fail)), S_OK);
    HWND box = nullptr;
    EXPECT_TRUE(listener.WaitFor([&](const Heard& h) {
        if (h.event == EVENT_SYSTEM_ALERT && h.name == L"Demo")
            box = h.window;
        return box != nullptr;
    })) << listener.Log();
    ASSERT_NE(box, nullptr);
    std::vector<std::string> opened = heard();
    opened.erase(opened.begin(), std::find(opened.begin(), opened.end(), "alert Demo"));
    EXPECT_EQ(opened, (std::vector<std::string>{"alert Demo", "focus OK"}));
    wchar_t text[256] = L"";
    GetDlgItemTextW(box, 0xFFFF, text, 256);
    EXPECT_STREQ(text, L"Deliberate failure.");

    SetForegroundWindow(program.Window()); // away: the window under the box, which hands it on
    listener.WaitFor([](const Heard&) { return false; }, 20);
    SetForegroundWindow(box);
    std::vector<std::string> back = heard();
    EXPECT_EQ(std::count(back.begin(), back.end(), "alert Demo"), 0) << "a second alert";

    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(listener.WaitFor([&](const Heard& h) {
        return h.event == EVENT_OBJECT_FOCUS && h.window == program.Window() && h.name == L"Fail";
    })) << listener.Log();
    std::vector<std::string> closed = heard();
    EXPECT_EQ(std::count(closed.begin(), closed.end(), "focus Fail"), 1) << listener.Log();
    ASSERT_FALSE(closed.empty());
    EXPECT_EQ(closed.back(), "focus Fail");
}

} // namespace
