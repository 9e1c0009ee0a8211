// The web backend's shared state: the page's windows and the text metrics,
// and the message loop's wait made to fit the browser (Asyncify suspends it
// on a promise that the page's next DOM event resolves).
//
// - [x] windows as canvases in the page, at their described places, of
//   the layout's size whatever the page's, the page's title the main
//   window's caption (shown by SharedBehaviour.TheWindowHasItsTitleAndFixedSize)
// - [x] the left button through pointer events, keys through key events, a
//   held key pressing once (shown by SharedBehaviour.AClickPlotsAndClearEmptiesThePlot,
//   SharedBehaviour.TabAndSpacePressTheFocusedButton, SharedBehaviour.AHeldSpacePressesOnce,
//   SharedBehaviour.AHeldEnterPressesOnce)
// - [x] the layer's own error box as a second canvas, its modal loop
//   suspended on the page's events as the main one is
//   (shown by SharedBehaviour.TheErrorBoxIsASecondWindowThatEnterDismisses)
// - [x] a page that loads with no error and asks only for its own files, its
//   icon too, and closes with its tab saying nothing
//   (shown by WebPage.LoadsWithNoErrorAndAsksOnlyForItsOwnFiles, SharedBehaviour.ClosingEndsTheProgramWithZeroAndNothingSaid)
// - [x] a frame for each window that holds its canvas (hidden from
//   assistive technology) and what the page's bridge (vcl/aria/) mirrors
//   over it; the window active while anything in its frame has the focus
//   (shown by WebPageAccessibility.TheTreeHasEveryControlWithItsRoleAndName,
//   WebPageAccessibility.FocusFollowsTabAndAPressOnTheButtonIsAClick)
// - [x] devicePixelRatio as the windows' scale, followed live (a zoom,
//   another screen): the canvas's store at that resolution, the captions
//   drawn at it (shown by WebPageScale.TheWindowFollowsTheScaleAndDrawsAtIt)
// - [x] the page (data/web/) an app: its manifest, offline once loaded, its
//   policy kept, and where it cannot run (from a file, no WebAssembly) it
//   says why in words
//   (shown by WebPage.OpensOfflineOnceLoaded, WebPage.IsAnAppAndKeepsToItsPolicy,
//   WebPage.WhereItCannotRunItSaysWhy)
// - [x] an idle loop that waits with nothing to wake it, a storm of changes
//   of scale, a page frozen and thawed (shown by WebPage.IdleItSleepsAndAfterAStormItGoesOn)
// - [x] a canvas the browser lost painted again when it comes back
//   (contextrestored; headless Chromium loses none, so its events stand in)
//   (shown by WebPage.ACanvasTheBrowserDroppedIsPaintedAgain)
// - [ ] closing from the program (a page is closed with its tab)
#pragma once

#include "BackendKit.h"

class WebWindow;

class WebPlatform : public TPlatform {
public:
    WebPlatform();
    ~WebPlatform() override;

    std::unique_ptr<TNativeWindow> CreateWindow(const TWindowDescription& description) override;
    bool Wait(int timeoutMs) override;
    int PixelsPerInch() const override { return ppi_; }
    TRect WorkArea() override;
    int TextWidth(const TFont& font, std::string_view text) const override;
    int LineHeight(const TFont& font) const override;

    // A window's id in the page, and the window of one; nullptr once it is gone.
    int Add(WebWindow* window);
    void Remove(int id);
    // Device pixels a CSS pixel: the page's devicePixelRatio.
    double Scale() const { return scale_; }

private:
    // devicePixelRatio changed: every window is told of its new resolution.
    void ScaleChanged();

    TWindowRegistry<int, WebWindow> windows_;
    int nextId_ = 1;
    double scale_ = 1;
    int ppi_ = 96;
};
