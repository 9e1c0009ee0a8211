// The Win32 backend's shared state: the window class, fonts and the icon.
//
// - [x] the classic dialog frame (WS_EX_DLGMODALFRAME) and a trimmed system
//   menu for a fixed form, at its designed place (shown by Win32Backend.FrameIsTheClassicDialogAtItsDesignedPlace,
//   SharedBehaviour.TheWindowHasItsTitleAndFixedSize)
// - [x] a 32-bit DIB section as back buffer, one copy a paint and WM_PAINT
//   from it (shown by Win32Backend.WindowShowsTheLayersWordsAsTheyAre)
// - [x] the left button with capture, a held button let go by sent messages
//   (shown by SharedBehaviour.AClickPlotsAndClearEmptiesThePlot,
//   Win32Backend.AHeldButtonLetGoBySentMessagesIsDrawnRaisedAtOnce)
// - [x] keys with their autorepeat bit (shown by Win32Keys.ReachTheCoreAsItExpects,
//   SharedBehaviour.AHeldSpacePressesOnce)
// - [x] UTF-8 inside, UTF-16 at the API (shown by Win32Text.IsUtf16AtTheBoundary)
// - [x] per-monitor resolution (WM_DPICHANGED, with the layout scaled from
//   its design each time; one no screen has ignored) (shown by
//   Win32Backend.ChangeOfResolutionScalesTheLayout, Win32Backend.EveryChangeOfResolutionScalesTheDesign)
// - [x] captions that grow with the resolution: a raster face without the
//   size asked for replaced by the scalable dialog face
//   (shown by Win32Backend.CaptionsGrowInProportionToTheResolution)
// - [x] the focus mark hidden until the keyboard is used (UISF_HIDEFOCUS),
//   or shown from the start where keyboard cues are asked for
//   (shown by Win32Backend.TheFocusMarkShowsOnceTheKeyboardIsUsed)
// - [x] the program's icon at every size asked for (shown by WindowsPackage.TheProgramCarriesItsIconAndVersion)
// - [x] the system's message box for errors, modal over the main window and
//   told as an alert (shown by Win32Backend.ErrorBoxIsTheSystemsOwnModalOverTheMainWindow,
//   Msaa.TheErrorBoxIsToldAsAnAlertWithItsMessage)
// - [x] the system's colours and visual style, followed live (Win32Look)
//   (shown by Win32Backend.TheSystemsColoursChangedLiveRepaintTheWindow,
//   Win32Backend.AButtonsFaceIsTheVisualStylesWhereOneIsActive,
//   WindowsLook.AHighContrastSchemeGivesABlackFaceAndLightText)
// - [x] WM_GETOBJECT answered by an object server (the MSAA bridge)
//   (shown by MsaaAtResolution.TheWindowsChildrenAreItsControlsWithRolesNamesStatesAndPlaces)
// - [x] a wait that wakes for sent messages too (shown by Win32Backend.AHeldButtonLetGoBySentMessagesIsDrawnRaisedAtOnce)
// - [x] DLLs from the system folder alone, none from beside the program
//   (shown by PlantedDlls.AreNotLoadedAtStartNorWhenAScreenReaderAsks)
// - [ ] other buttons, the wheel, text input, clipboard, a wait source
#pragma once

#include "BackendKit.h"
#include "Win32Look.h"

#include <windows.h>
// A macro of windows.h that would rename the layer's own CreateWindow.
#undef CreateWindow

#include <map>
#include <string>
#include <string_view>
#include <utility>

class Win32Window;

// Answers WM_GETOBJECT (an accessibility bridge): what the window procedure
// returns for it, or 0 to leave it to the system.
class Win32ObjectServer {
public:
    virtual ~Win32ObjectServer() = default;
    virtual LRESULT ServeObject(Win32Window& window, WPARAM w, LPARAM l) = 0;
};

// UTF-8 in the layer, UTF-16 at the Win32 boundary.
std::wstring Utf16(std::string_view text);

class Win32Platform : public TPlatform {
public:
    Win32Platform();
    ~Win32Platform() override;

    std::unique_ptr<TNativeWindow> CreateWindow(const TWindowDescription& description) override;
    bool Wait(int timeoutMs) override;
    int PixelsPerInch() const override { return ppi_; }
    TRect WorkArea() override;
    const TPalette& Palette() const override { return look_.Palette(); }
    bool ShowErrorBox(TNativeWindow* owner, const std::string& caption, const std::string& text) override;
    int TextWidth(const TFont& font, std::string_view text) const override;
    int LineHeight(const TFont& font) const override;

    HINSTANCE Instance() const { return instance_; }
    static const wchar_t* WindowClass() { return L"VclForm"; }
    // The GDI font for a layer font, made once and kept.
    HFONT FontOf(const TFont& font) const;
    // The program's icon at size pixels square, made once and kept.
    HICON IconOf(const TIconSource& icon, int size);
    TWindowRegistry<HWND, Win32Window>& Windows() { return windows_; }
    Win32ObjectServer* ObjectServer() const { return objectServer_; }
    void SetObjectServer(Win32ObjectServer* server) { objectServer_ = server; }
    Win32Look& Look() { return look_; }
    const Win32Look& Look() const { return look_; }

private:
    HINSTANCE instance_;
    int ppi_ = 96;
    Win32Look look_;
    Win32ObjectServer* objectServer_ = nullptr;
    HDC measure_; // a memory DC to measure text in
    mutable std::map<std::pair<std::string, int>, HFONT> fonts_;
    HANDLE running_ = nullptr; // the program's mutex, for its installer; closed as the process ends
    std::map<int, HICON> icons_;
    TWindowRegistry<HWND, Win32Window> windows_;
};
