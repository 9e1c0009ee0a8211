// A DLL planted beside skelmira.exe (the ZIP unpacked into a Downloads
// folder, where anyone may have left a uxtheme.dll or an oleacc.dll) is
// never loaded: not at start, and not once a screen reader asks. Wine is
// told to prefer a native DLL, as Windows always does for these two
// (uxtheme,oleacc=n,b, which the test is run with).
#include "Win32Driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class PlantedDlls : public testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = fs::path(temp) / ("planted-" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        for (const wchar_t* dll : {L"uxtheme.dll", L"oleacc.dll"})
            fs::copy_file(WindowsPath(PLANTED_DLL), folder_ / dll);
        fs::copy_file(WindowsPath(SKELMIRA_EXE), folder_ / "skelmira.exe");
        fs::copy_file(WindowsPath(PROBE_EXE), folder_ / "probe.exe");
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    bool Ran(const wchar_t* dll) const { return fs::exists(folder_ / (std::wstring(dll) + L".ran")); }
    int RunProbe()
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION probe{};
        std::wstring command = L"\"" + (folder_ / "probe.exe").wstring() + L"\"";
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &probe))
            return -1;
        WaitForSingleObject(probe.hProcess, 20000);
        DWORD code = 1;
        GetExitCodeProcess(probe.hProcess, &code);
        CloseHandle(probe.hThread);
        CloseHandle(probe.hProcess);
        return static_cast<int>(code);
    }

    fs::path folder_;
};

TEST_F(PlantedDlls, AreNotLoadedAtStartNorWhenAScreenReaderAsks)
{
    // The control: a program that loads oleacc by its bare name gets the planted one.
    ASSERT_EQ(RunProbe(), 0);
    ASSERT_TRUE(Ran(L"oleacc.dll")) << "the planted DLL is not what a bare name loads here: this test shows nothing";
    fs::remove(folder_ / L"oleacc.dll.ran");

    Win32Driver program;
    ASSERT_NO_FATAL_FAILURE(program.StartExe((folder_ / "skelmira.exe").wstring(), L"Skelmira"));
    // What a screen reader's first question makes the program do: load oleacc.
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(program.Window(), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT), SMTO_BLOCK, 5000,
                        &answer);
    EXPECT_NE(answer, 0u) << "the program gave no accessible object";
    program.Close();
    EXPECT_EQ(program.ExitStatus(), 0);
    EXPECT_FALSE(Ran(L"uxtheme.dll")) << "the planted uxtheme.dll ran inside the program";
    EXPECT_FALSE(Ran(L"oleacc.dll")) << "the planted oleacc.dll ran inside the program";
}

} // namespace
