// Faces as Xft opens them: the same fontconfig pattern and choice, the same
// load flags from the pattern's hinting and anti-aliasing, the same rounding
// of advances and of the ascent and descent.
#include "FreeTypeFonts.h"

#include "Exception.h"
#include "FontChoice.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <vector>

struct TFreeTypeFonts::Library {
    FT_Library ft = nullptr;
    Library()
    {
        if (FT_Init_FreeType(&ft) != 0)
            throw Exception("FreeType could not start");
    }
    ~Library() { FT_Done_FreeType(ft); }
};

struct TFreeTypeFonts::Face {
    FT_Face face = nullptr;
    FT_Int32 loadFlags = FT_LOAD_DEFAULT;
    FT_Render_Mode renderMode = FT_RENDER_MODE_NORMAL;
    int ascent = 0;
    int descent = 0;
    // A glyph as drawn: its coverage, where it sits and how far it moves the pen.
    struct Glyph {
        std::vector<unsigned char> coverage; // one byte a pixel, rows of width
        int width = 0, rows = 0, left = 0, top = 0, advance = 0;
    };
    std::map<FT_UInt, Glyph> glyphs;

    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }

    const Glyph& GlyphOf(FT_UInt index)
    {
        auto [it, added] = glyphs.try_emplace(index);
        Glyph& g = it->second;
        if (!added || FT_Load_Glyph(face, index, loadFlags) != 0)
            return g;
        FT_GlyphSlot slot = face->glyph;
        // Xft's rounding: to the nearest whole pixel, then the integer part.
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (FT_Render_Glyph(slot, renderMode) != 0)
            return g;
        const FT_Bitmap& bitmap = slot->bitmap;
        g.width = static_cast<int>(bitmap.width);
        g.rows = static_cast<int>(bitmap.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.rows));
        for (int y = 0; y < g.rows; ++y) {
            const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            for (int x = 0; x < g.width; ++x)
                g.coverage[static_cast<std::size_t>(y * g.width + x)] = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                    ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0)
                    : row[x];
        }
        return g;
    }
};

namespace {

bool Flag(FcPattern* pattern, const char* object, bool otherwise)
{
    FcBool value;
    return FcPatternGetBool(pattern, object, 0, &value) == FcResultMatch ? value != FcFalse : otherwise;
}

// The next character of UTF-8 text at i, moving i on; U+FFFD for a bad byte.
FcChar32 NextCharacter(std::string_view text, std::size_t& i)
{
    FcChar32 c;
    int length = FcUtf8ToUcs4(reinterpret_cast<const FcChar8*>(text.data() + i), &c, static_cast<int>(text.size() - i));
    i += length > 0 ? static_cast<std::size_t>(length) : 1;
    return length > 0 ? c : 0xFFFD;
}

} // namespace

TFreeTypeFonts::TFreeTypeFonts() : library_(std::make_unique<Library>()) {}

TFreeTypeFonts::~TFreeTypeFonts() = default;

TFreeTypeFonts::Face& TFreeTypeFonts::Get(const TFont& font)
{
    std::pair<std::string, int> key{font.Name, font.PixelSize()};
    if (auto it = faces_.find(key); it != faces_.end())
        return *it->second;
    // The X11 backend's pattern, with fontconfig's defaults where Xft adds its own.
    FcPattern* pattern = CaptionPattern(font.Name.c_str(), key.second, true);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcPattern* chosen = ChooseFace(nullptr, pattern);
    FcPatternDestroy(pattern);
    FcChar8* file = nullptr;
    int index = 0;
    auto face = std::make_unique<Face>();
    if (chosen && FcPatternGetString(chosen, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(chosen, FC_INDEX, 0, &index);
        if (FT_New_Face(library_->ft, reinterpret_cast<const char*>(file), index, &face->face) != 0)
            face->face = nullptr;
    }
    if (!face->face) {
        if (chosen)
            FcPatternDestroy(chosen);
        throw Exception(NoFaceReason(font.Name));
    }
    double pixels = key.second > 0 ? key.second : 1;
    FcPatternGetDouble(chosen, FC_PIXEL_SIZE, 0, &pixels);
    // As Xft reads the pattern: no embedded bitmaps when smoothing; the
    // hinting and its style; autohinting when asked.
    bool antialias = Flag(chosen, FC_ANTIALIAS, true);
    bool hinting = Flag(chosen, FC_HINTING, true);
    int style = FC_HINT_FULL;
    FcPatternGetInteger(chosen, FC_HINT_STYLE, 0, &style);
    if (antialias && !Flag(chosen, FC_EMBEDDED_BITMAP, false))
        face->loadFlags |= FT_LOAD_NO_BITMAP;
    if (!hinting || (antialias && style == FC_HINT_NONE))
        face->loadFlags |= FT_LOAD_NO_HINTING;
    else if (antialias && style == FC_HINT_SLIGHT)
        face->loadFlags |= FT_LOAD_TARGET_LIGHT;
    else if (!antialias)
        face->loadFlags |= FT_LOAD_TARGET_MONO;
    if (Flag(chosen, FC_AUTOHINT, false))
        face->loadFlags |= FT_LOAD_FORCE_AUTOHINT;
    face->renderMode = antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
    FcPatternDestroy(chosen);
    FT_Set_Char_Size(face->face, static_cast<FT_F26Dot6>(pixels * 64), static_cast<FT_F26Dot6>(pixels * 64), 72, 72);
    const FT_Size_Metrics& metrics = face->face->size->metrics;
    face->ascent = static_cast<int>(metrics.ascender >> 6);
    face->descent = static_cast<int>(-(metrics.descender >> 6));
    return *faces_.emplace(key, std::move(face)).first->second;
}

int TFreeTypeFonts::TextWidth(const TFont& font, std::string_view text)
{
    Face& face = Get(font);
    int width = 0;
    for (std::size_t i = 0; i < text.size();)
        width += face.GlyphOf(FT_Get_Char_Index(face.face, NextCharacter(text, i))).advance;
    return width;
}

int TFreeTypeFonts::LineHeight(const TFont& font)
{
    Face& face = Get(font);
    return face.ascent + face.descent;
}

void TFreeTypeFonts::Draw(TPixelBuffer& target, const TRect& clip, int x, int y, const TFont& font,
                          std::string_view text, TColor color)
{
    Face& face = Get(font);
    TRect area = clip.Intersect({0, 0, target.Width, target.Height});
    int baseline = y + face.ascent;
    const unsigned r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
    for (std::size_t i = 0; i < text.size();) {
        const Face::Glyph& glyph = face.GlyphOf(FT_Get_Char_Index(face.face, NextCharacter(text, i)));
        int left = x + glyph.left, top = baseline - glyph.top;
        for (int row = std::max(0, area.Top - top); row < glyph.rows && top + row < area.Bottom; ++row) {
            std::uint32_t* line = target.Bits + static_cast<std::ptrdiff_t>(top + row) * target.Width;
            for (int col = std::max(0, area.Left - left); col < glyph.width && left + col < area.Right; ++col) {
                unsigned a = glyph.coverage[static_cast<std::size_t>(row * glyph.width + col)];
                if (a == 0)
                    continue;
                std::uint32_t& pixel = line[left + col];
                auto mix = [a](unsigned from, unsigned to) { return (from * (255 - a) + to * a + 127) / 255; };
                pixel = mix((pixel >> 16) & 0xFF, r) << 16 | mix((pixel >> 8) & 0xFF, g) << 8 | mix(pixel & 0xFF, b);
            }
        }
        x += glyph.advance;
    }
}
