// The X11 backend's shared state: the connection, its atoms, fonts and windows.
//
// - [x] top-level windows with ICCCM and EWMH hints: the title, WM_CLASS,
//   the close protocol, a fixed size by equal least and greatest size and by
//   the Motif hints (shown by Skelmira.WindowHasItsSizeHintsAndTitle,
//   SharedBehaviour.TheWindowHasItsTitleAndFixedSize)
// - [x] the program's icon in three sizes (shown by Skelmira.WindowCarriesItsIconInThreeSizes)
// - [x] the desktop's look from its portal (dark, high contrast), followed
//   live (shown by DesktopLook.test_the_face_follows_the_portal_live_and_the_plot_stays_white,
//   DesktopLook.test_without_a_portal_it_is_classic)
// - [x] a launcher's startup notification named on the main window and
//   ended once it shows, its id kept from children
//   (shown by SkelmiraLaunched.EndsTheLaunchersStartupNotification)
// - [x] the error box as a dialog over its form, transient for it and modal
//   (shown by ErrorBox.BlocksTheFormUntilDismissed, ErrorBox.CentresOverTheFormWhereItWasMoved)
// - [x] the left button and motion while it is held, and a held button let
//   go when the focus goes (shown by SharedBehaviour.AClickPlotsAndClearEmptiesThePlot,
//   Skelmira.LosingTheFocusLetsGoOfAHeldButton)
// - [x] keys by keysym through XKB, autorepeat pressing once
//   (shown by SharedBehaviour.TabAndSpacePressTheFocusedButton, SharedBehaviour.AHeldSpacePressesOnce,
//   SharedBehaviour.AHeldEnterPressesOnce)
// - [x] every key told first to a screen reader's listeners, with what X said of it
//   (shown by SkelmiraOnTheBus.test_a_screen_readers_key_listener_hears_every_key_first_and_keeps_its_own)
// - [x] the window manager's close, and a window destroyed from outside
//   (shown by SharedBehaviour.ClosingEndsTheProgramWithZeroAndNothingSaid,
//   Skelmira.AWindowDestroyedFromOutsideEndsTheProgramWithZero)
// - [x] moves the window manager makes, reparented or not (shown by
//   ErrorBox.CentresOverTheFormWhereItWasMoved, SkelmiraOnTheBus.test_extents_are_the_window_and_follow_it_when_it_moves)
// - [x] Expose from an off-screen pixmap, which gets a press's points a
//   moment after the window where the server is local, and the face outside
//   a layout the window manager sized past (shown by Depths.ThePlotIsTheBitmapPixelForPixelAndTheFaceAndTextAreThere,
//   SkelmiraExposed.ShowsEveryPointOfThePressesBefore,
//   Skelmira.ResizedAgainstItsHintsItPaintsTheFaceOutsideTheLayout)
// - [x] any visual, colormapped ones too (shown by Depths.ThePlotIsTheBitmapPixelForPixelAndTheFaceAndTextAreThere)
// - [x] text through Xft, in the face fontconfig prefers, a bitmap face too
//   (shown by XftReference.CaptionsMeasureTheSame, SkelmiraWithOnlyDejaVu.CaptionsNeitherCollideNorSpillOutOfTheirButtons,
//   SkelmiraWithOnlyABitmapFace.StartsAndShowsItsCaptions)
// - [x] the work area (_NET_WORKAREA) and the window manager's frame
//   (_NET_FRAME_EXTENTS, _NET_REQUEST_FRAME_EXTENTS), believed only where
//   they can be so (shown by SkelmiraOnASmallScreen.MovesUpJustEnoughToBeWhole,
//   SkelmiraOnASmallScreen.UnderAWindowManagerItsWholeFrameIsOnTheScreen,
//   SkelmiraUnderALyingWindowManager.OpensWholeOnTheScreen)
// - [x] Xft.dpi at start and the plot's points as even blocks at
//   any scale (shown by SkelmiraAtHigherDpi.ScalesTheLayoutAndDrawsEveryPointAsOneBlock)
// - [x] a press that waits for no reply and, across a network, sends its
//   points once; colours allocated once; a start that writes each property
//   once, to the shown window alone, and asks for atoms only as needed
//   (shown by SkelmiraThroughAProxy.APressWaitsForNoReplyAndSendsLittleBesideItsPoints,
//   SkelmiraThroughAProxy.TextColoursAreAllocatedOnceNotPerDraw,
//   SkelmiraThroughAProxy.AtStartEachPropertyGoesOnceAndFewRoundTripsAreMade)
// - [x] protocol errors reported once each, and a lost server ending the
//   program with a message (shown by ProtocolErrors.AreReportedOnceEachAndTheProgramGoesOn,
//   Skelmira.ALostServerEndsTheProgramWithAMessage)
// - [x] modules refused with one line when cut short, and a face that
//   cannot be had said for what it is (shown by SkelmiraModules.AModuleCutShortIsRefusedWithOneLine,
//   SkelmiraWithoutAFace.SaysWhatFailed)
// - [x] a wait source served in the same poll
//   (shown by SkelmiraOnTheBus.test_idle_program_sleeps_in_one_wait_while_a_client_watches)
// - [ ] other buttons, the wheel, text input, clipboard
// - [ ] a change of Xft.dpi while running
// - [ ] XInput 2, several screens
#pragma once

#include "BackendKit.h"
#include "DesktopLook.h"
#include "X11StartupNotice.h"
#include "linux/ConnectionWait.h"

#include <X11/Xlib.h>

#include <array>
#include <bitset>
#include <map>
#include <memory>
#include <vector>

class X11Fonts;
class X11Window;

// Every atom is asked for with the others it is needed with, each group in
// one round trip, and a group only when it is needed: over a network a name
// costs its bytes and a round trip its latency.
struct X11Atoms { // every start's
    Atom WmProtocols, WmDeleteWindow, NetWmName, NetWmIconName, NetWmPid, Utf8String, MotifWmHints, NetWmIcon,
        NetWorkarea, NetSupported, NetRequestFrameExtents, NetFrameExtents;
};
struct X11StartupAtoms { // a start a launcher waits for, asked with the others
    Atom NetStartupId, NetStartupInfoBegin, NetStartupInfo;
};
struct X11DialogAtoms { // the first dialog's
    Atom NetWmWindowType, NetWmWindowTypeDialog, NetWmState, NetWmStateModal;
};

class X11Platform : public TPlatform {
public:
    X11Platform();
    ~X11Platform() override;

    std::unique_ptr<TNativeWindow> CreateWindow(const TWindowDescription& description) override;
    bool Wait(int timeoutMs) override;
    int PixelsPerInch() const override { return ppi_; }
    TRect WorkArea() override;
    TRect ScreenArea() override;
    TFrameExtents FrameExtents(const TWindowDescription& description) override;
    bool SetWaitSource(TWaitSource* source) override;
    int TextWidth(const TFont& font, std::string_view text) const override;
    int LineHeight(const TFont& font) const override;
    // The desktop's: classic, dark or high contrast, as its portal says.
    const TPalette& Palette() const override { return look_.Palette(); }

    Display* Dpy() const { return display_; }
    // The server is on this machine (a local socket): bytes to it are cheap.
    bool LocalServer() const { return localServer_; }
    int Screen() const { return screen_; }
    const X11Atoms& Atoms() const { return atoms_; }
    const X11StartupAtoms& StartupAtoms() const { return startupAtoms_; } // None without a launcher
    const X11DialogAtoms& DialogAtoms();
    X11Fonts& Fonts() const { return *fonts_; }
    // The pixel value of color on the screen's visual.
    unsigned long PixelOf(TColor color) const;
    TWindowRegistry<Window, X11Window>& Windows() { return windows_; }
    // The launcher's startup id, for the main window to name; empty once shown.
    const std::string& StartupId() const { return startup_.Id(); }
    // The main window shows: the launch is over.
    void MainWindowShown();
    // The program's icon as _NET_WM_ICON holds it, made on first use.
    const std::vector<long>& IconProperty(const TIconSource& icon);

private:
    // The desktop's look changed: every window is painted again in it.
    void LookChanged();
    // Whether the window manager says it does feature (_NET_SUPPORTED).
    bool Supported(Atom feature) const;
    // One function an X event type, for one of our windows; a type with none
    // is ignored on purpose. Each pushes what it makes of the event, if anything.
    using Handler = void (X11Platform::*)(XEvent&, X11Window&);
    void OnButton(XEvent& x, X11Window& w);
    void OnMotion(XEvent& x, X11Window& w);
    void OnKey(XEvent& x, X11Window& w);
    void OnFocusOut(XEvent& x, X11Window& w);
    void OnExpose(XEvent& x, X11Window& w);
    void OnConfigure(XEvent& x, X11Window& w);
    void OnReparent(XEvent& x, X11Window& w);
    void OnDestroy(XEvent& x, X11Window& w);
    void OnClientMessage(XEvent& x, X11Window& w);
    // True for a KeyRelease that autorepeat sent, on a server that cannot be
    // asked to stop sending them: the press that follows it has its time.
    bool IsRepeatRelease(const XKeyEvent& release);
    using HandlerTable = std::array<Handler, LASTEvent>;
    static const HandlerTable handlers;

    Display* display_ = nullptr;
    int screen_ = 0;
    bool localServer_ = true;
    int ppi_ = 96;
    X11StartupNotice startup_;
    X11Atoms atoms_{};
    X11StartupAtoms startupAtoms_{};
    X11DialogAtoms dialogAtoms_{};
    // The frame the window manager gives each kind of window (fixed or not, its role).
    std::map<std::pair<bool, TWindowRole>, TFrameExtents> frames_;
    std::unique_ptr<X11Fonts> fonts_;
    TWindowRegistry<Window, X11Window> windows_;
    bool detectableRepeat_ = false; // XKB sends held keys as presses alone
    std::bitset<256> keysDown_; // by keycode: a press of a key already down is its autorepeat
    std::vector<long> icon_;
    TConnectionWait wait_;
    // Sends each back buffer what its window was given straight, when due.
    class CatchUp : public TWaitSource {
    public:
        explicit CatchUp(X11Platform& platform) : platform_(platform) {}
        void Prepare(std::vector<TWaitHandle>& handles, int& timeoutMs) override;
        void Dispatch(const std::vector<TWaitHandle>& handles) override;

    private:
        X11Platform& platform_;
    } catchUp_{*this};
    // After the windows: it tells them of a change (and may wait a few
    // milliseconds for the portal as it is made).
    TDesktopLook look_{[this] { LookChanged(); }};
    mutable std::map<TColor, unsigned long> allocated_; // on a colormapped visual
    // A TrueColor visual's channels, red, green, blue: where each sits in a pixel, and its largest value.
    struct Channel {
        int Shift = 0;
        unsigned long Max = 0;
    };
    bool trueColor_ = false;
    std::array<Channel, 3> channels_{};
};

std::unique_ptr<TPlatform> CreateX11Platform();
