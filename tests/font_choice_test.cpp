// Which face the X11 backend draws captions in, under private fontconfig
// configurations: only DejaVu (with the system's aliases), a picture font
// beside one text face with no aliases at all, and a bitmap face of ASCII
// alone (as a kiosk with only misc-fixed has).
#include "FontChoice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A bitmap face, in BDF, with a glyph for each ASCII character and nothing more.
void WriteAsciiBitmapFace(const fs::path& file)
{
    std::ofstream bdf(file);
    bdf << "STARTFONT 2.1\nFONT -test-asciionly-medium-r-normal--11-80-100-100-c-60-iso10646-1\n"
        << "SIZE 11 100 100\nFONTBOUNDINGBOX 6 11 0 -2\nSTARTPROPERTIES 5\nFAMILY_NAME \"AsciiOnly\"\n"
        << "FONT_ASCENT 9\nFONT_DESCENT 2\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\n"
        << "CHARS 95\n";
    for (int c = 0x20; c < 0x7F; ++c) {
        bdf << "STARTCHAR U" << c << "\nENCODING " << c << "\nSWIDTH 545 0\nDWIDTH 6 0\nBBX 6 11 0 -2\nBITMAP\n";
        for (int row = 0; row < 11; ++row)
            bdf << "FC\n";
        bdf << "ENDCHAR\n";
    }
    bdf << "ENDFONT\n";
}

struct FontSetup {
    const char* name;
    std::vector<std::string> fonts; // files, or a folder
    void (*make)(const fs::path& file); // a face written for the test, or nullptr
    bool aliases;
    const char* chosen;
    const char* plainMatch; // what fontconfig's first match is, for the record; nullptr: not asserted
};

// Named in test listings by its name, not its bytes.
void PrintTo(const FontSetup& s, std::ostream* os) { *os << s.name; }

class FontChoice : public testing::TestWithParam<FontSetup> {};

std::string Family(FcPattern* p)
{
    FcChar8* family = nullptr;
    return p && FcPatternGetString(p, FC_FAMILY, 0, &family) == FcResultMatch ? reinterpret_cast<char*>(family) : "";
}

TEST_P(FontChoice, TakesAFaceForTheCaptions)
{
    const FontSetup& s = GetParam();
    for (const std::string& f : s.fonts)
        if (!fs::exists(f))
            GTEST_SKIP() << f << " is not installed";
    fs::path dir = fs::path(testing::TempDir()) / ("fonts-" + std::string(s.name) + "-" + std::to_string(getpid()));
    fs::create_directories(dir / "fonts");
    if (s.make)
        s.make(dir / "fonts" / "made.bdf");
    std::string dirs;
    for (const std::string& f : s.fonts) {
        if (fs::is_directory(f)) {
            dirs += "<dir>" + f + "</dir>";
        } else {
            fs::path link = dir / "fonts" / fs::path(f).filename();
            fs::remove(link);
            fs::create_symlink(f, link);
        }
    }
    std::ofstream(dir / "fonts.conf") << "<?xml version=\"1.0\"?><fontconfig><dir>" << (dir / "fonts").string() << "</dir>"
                                      << dirs << (s.aliases ? "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include>" : "")
                                      << "<cachedir>" << (dir / "cache").string() << "</cachedir></fontconfig>\n";
    FcConfig* config = FcConfigCreate();
    ASSERT_TRUE(FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>((dir / "fonts.conf").c_str()), FcTrue));
    ASSERT_TRUE(FcConfigBuildFonts(config));

    // As the backend asks: the layout's family, then Arial's metric twins.
    FcPattern* pattern = FcPatternCreate();
    for (const char* family : {"MS Sans Serif", "Arial", "Liberation Sans", "sans-serif"})
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, 11);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    if (s.plainMatch) {
        FcResult result;
        FcPattern* first = FcFontMatch(config, pattern, &result);
        EXPECT_EQ(Family(first), s.plainMatch) << "the first match, taken blindly";
        FcPatternDestroy(first);
    }
    FcPattern* chosen = ChooseFace(config, pattern);
    EXPECT_EQ(Family(chosen), s.chosen);
    if (chosen)
        FcPatternDestroy(chosen);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    fs::remove_all(dir);
}

const std::string urw = "/usr/share/fonts/opentype/urw-base35/";

INSTANTIATE_TEST_SUITE_P(
    Fonts, FontChoice,
    testing::Values(FontSetup{"OnlyDejaVu", {"/usr/share/fonts/truetype/dejavu"}, nullptr, true, "DejaVu Sans", nullptr},
                    FontSetup{"PictureFontAndOneTextFace", {urw + "D050000L.otf", urw + "NimbusSans-Regular.otf"},
                              nullptr, false, "Nimbus Sans", "D050000L"},
                    // Taken when it is all there is, though it lacks text's punctuation.
                    FontSetup{"AsciiBitmapAlone", {}, WriteAsciiBitmapFace, false, "AsciiOnly", nullptr}),
    [](const testing::TestParamInfo<FontSetup>& info) { return std::string(info.param.name); });

} // namespace
