// Captions measure the same drawn through FreeType directly (the Wayland
// backend's text) as through Xft on X11: widths and line heights, for the
// layout's fonts at 96 and 192 dpi and for faces of other metrics.
#include "FreeTypeFonts.h"
#include "Platform.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>

// The X11 backend itself (its header would bring Xlib's macros in).
std::unique_ptr<TPlatform> CreateX11Platform();

namespace {

// An Xvfb of its own for Xft, which measures only with a display open.
class XftReference : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TXvfb started = StartXvfb();
        xvfb = started.Pid;
        ASSERT_FALSE(started.Display.empty()) << "Xvfb did not start";
        setenv("DISPLAY", started.Display.c_str(), 1);
        x11 = CreateX11Platform().release();
    }
    static void TearDownTestSuite()
    {
        delete x11;
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    static inline pid_t xvfb = 0;
    static inline TPlatform* x11 = nullptr;
};

TEST_F(XftReference, CaptionsMeasureTheSame)
{
    TFreeTypeFonts freetype;
    const char* captions[] = {"Random Number Generator Distribution", "[Plot of r(n), r(n+1)]",
                              "Public domain: free of copyright", "Clear", "1000 x Rand", "[300 x 300 Grid]",
                              "Rand Count : 2147483648", "Skelmira - a 64-bit generator, plotted in pairs", "OK",
                              "Deliberate failure.", "\xc3\x9c\xe2\x80\x94\xe2\x80\xa6 \xef\xbf\xbd"};
    for (const char* family : {"MS Sans Serif", "Arial", "DejaVu Sans", "Nimbus Sans", "serif"})
        for (int height : {-8, -11, -13, -16, -22, -33}) {
            TFont font;
            font.Name = family;
            font.Height = height;
            EXPECT_EQ(freetype.LineHeight(font), x11->LineHeight(font)) << family << " " << height;
            for (const char* caption : captions)
                EXPECT_EQ(freetype.TextWidth(font, caption), x11->TextWidth(font, caption))
                    << family << " " << height << " " << caption;
        }
}

} // namespace
