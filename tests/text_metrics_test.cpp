// Captions measure the same drawn through FreeType directly (the Wayland
// backend's text) as through Xft on X11: widths and line heights, for the
// layout's fonts at 96 and 192 dpi and for faces of other metrics.
#include "FreeTypeFonts.h"
#include "Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <csignal>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// The X11 backend itself (its header would bring Xlib's macros in).
std::unique_ptr<TPlatform> CreateX11Platform();

namespace {

// An Xvfb of its own for Xft, which measures only with a display open.
class XftReference : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        xvfb = fork();
        if (xvfb == 0) {
            close(fds[0]);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            std::string fd = std::to_string(fds[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        setenv("DISPLAY", (":" + number).c_str(), 1);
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
