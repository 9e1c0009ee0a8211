// The Linux desktop's schemes: what the palettes promise a reader, and a
// look with no bus to ask.
#include "DBusWire.h"
#include "DesktopLook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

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

namespace {

const TDBusCall ReadAll{"org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                        "org.freedesktop.portal.Settings", "ReadAll", {"org.freedesktop.appearance"}, true,
                        DBusNoAutoStart};

void Patch32(std::string& m, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        m[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// A call as written reads back as it was; every piece of it short of the
// whole asks for more, never more than there is.
TEST(DBusWire, ACallReadsBackAndEveryPartOfItWaitsForTheRest)
{
    std::string m = WriteCall(ReadAll, 3);
    TDBusMessage read;
    std::size_t used = 0;
    ASSERT_EQ(ReadMessage(m, read, used), TDBusRead::Message);
    EXPECT_EQ(used, m.size());
    EXPECT_EQ(read.Type, TDBusType::MethodCall);
    EXPECT_EQ(read.Path, "/org/freedesktop/portal/desktop");
    EXPECT_EQ(read.Interface, "org.freedesktop.portal.Settings");
    EXPECT_EQ(read.Member, "ReadAll");
    EXPECT_EQ(read.Signature, "as");
    TDBusReader body(read.Body, read.BigEndian);
    std::size_t end = 0;
    std::string_view name;
    ASSERT_TRUE(body.ArrayEnd(4, end));
    ASSERT_TRUE(body.String(name));
    EXPECT_EQ(name, "org.freedesktop.appearance");
    EXPECT_EQ(body.Pos(), end);
    for (std::size_t n = 0; n < m.size(); ++n)
        ASSERT_EQ(ReadMessage(std::string_view(m).substr(0, n), read, used), TDBusRead::NeedMore) << n;
}

// What the bus sends is not believed: a message that claims more than it
// has, or is not D-Bus at all, is refused, not read past its end.
TEST(DBusWire, AMessageThatLiesIsRefused)
{
    const std::string good = WriteCall(ReadAll, 3);
    struct Case {
        const char* name;
        std::function<void(std::string&)> spoil;
    };
    const Case cases[] = {
        {"not a byte order", [](std::string& m) { m[0] = 'x'; }},
        {"another version", [](std::string& m) { m[3] = 2; }},
        {"no such type", [](std::string& m) { m[1] = 9; }},
        {"a body of two gigabytes", [](std::string& m) { Patch32(m, 4, 0x80000000u); }},
        {"fields past the end", [](std::string& m) { Patch32(m, 12, 0x00FFFFFFu); }},
        {"a field's string longer than the fields", [](std::string& m) { Patch32(m, 20, 0xFFFFu); }},
        {"a field's string without its nul", [](std::string& m) { m[24 + 31] = 'x'; }},
        {"a field of a type that is none", [](std::string& m) { m[18] = '!'; }},
    };
    for (const Case& c : cases) {
        std::string m = good;
        c.spoil(m);
        m.append(64, '\0'); // room enough that asking for more is no answer
        TDBusMessage read;
        std::size_t used = 0;
        EXPECT_EQ(ReadMessage(m, read, used), TDBusRead::Malformed) << c.name;
    }
}

TEST(DBusWire, NestingDeeperThanDBusAllowsIsRefused)
{
    std::string deep(70, 'a');
    deep += 'y';
    std::string zeros(1024, '\0');
    TDBusReader arrays(zeros, false);
    EXPECT_FALSE(arrays.Skip(deep));
    // A variant of a variant of ... of a number.
    std::string variants;
    for (int i = 0; i < 100; ++i)
        variants += std::string("\1v\0", 3);
    TDBusReader nested(variants, false);
    bool found = false;
    std::uint32_t value = 0;
    EXPECT_FALSE(nested.Number(found, value));
    TDBusReader broken(zeros, false);
    EXPECT_FALSE(broken.Skip("a")); // an array of nothing is no type
    EXPECT_FALSE(broken.Skip("(}"));
}

} // namespace
