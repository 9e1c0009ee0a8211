// The Linux desktop's schemes: what the palettes promise a reader, and a
// look with no bus to ask.
#include "DesktopLook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

double Luminance(TColor c)
{
    auto channel = [](unsigned v) {
        double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c >> 16 & 0xFF) + 0.7152 * channel(c >> 8 & 0xFF) + 0.0722 * channel(c & 0xFF);
}

double Contrast(TColor a, TColor b)
{
    double x = Luminance(a), y = Luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Dark and high contrast: text at least 7:1 against the face, and every
// edge of a bevel at least 3:1, so that each button and frame can be seen.
TEST(DesktopSchemes, TextAndEveryBevelEdgeStandOutFromTheFace)
{
    for (TDesktopScheme scheme : {TDesktopScheme::Dark, TDesktopScheme::HighContrast}) {
        const TPalette& p = PaletteOf(scheme);
        SCOPED_TRACE(scheme == TDesktopScheme::Dark ? "dark" : "high contrast");
        TColor face = p(clBtnFace);
        EXPECT_GE(Contrast(p(clBtnText), face), 7.0);
        EXPECT_GE(Contrast(p(clWindowText), face), 7.0);
        for (TColor edge : {clBtnHighlight, clBtnLight, clBtnShadow, clBtnDarkShadow})
            EXPECT_GE(Contrast(p(edge), face), 3.0) << std::hex << p(edge);
        EXPECT_GE(Contrast(p(clHighlightText), p(clHighlight)), 4.5);
        // The light still comes from the top left.
        EXPECT_GT(Luminance(p(clBtnHighlight)), Luminance(p(clBtnDarkShadow)));
        EXPECT_GT(Luminance(p(clBtnLight)), Luminance(p(clBtnShadow)));
    }
    EXPECT_EQ(PaletteOf(TDesktopScheme::Classic), ClassicPalette);
}

// With no session bus named, nothing is asked and nothing is waited on.
TEST(DesktopLook, WithoutABusItIsClassicAndWatchesNothing)
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    std::string kept = address ? address : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    TDesktopLook look(nullptr);
    EXPECT_EQ(look.Palette(), ClassicPalette);
    std::vector<TWaitHandle> handles;
    int timeout = -1;
    look.Prepare(handles, timeout);
    EXPECT_TRUE(handles.empty());
    if (address)
        setenv("DBUS_SESSION_BUS_ADDRESS", kept.c_str(), 1);
}

} // namespace
