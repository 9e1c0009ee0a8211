// Choosing a face by character coverage.
#include "FontChoice.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The most preferred face of sorted that has every character of needed.
FcPattern* FirstCovering(FcFontSet* sorted, const FcCharSet* needed)
{
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcCharSet* has = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetIsSubset(needed, has))
            return sorted->fonts[i];
    }
    return nullptr;
}

} // namespace

FcPattern* CaptionPattern(const char* family, int pixelSize, bool antialias)
{
    FcPattern* pattern = FcPatternCreate();
    for (const char* name : {family, "Arial", "Liberation Sans", "sans-serif"})
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelSize > 0 ? pixelSize : 1);
    FcPatternAddBool(pattern, FC_ANTIALIAS, antialias ? FcTrue : FcFalse);
    return pattern;
}

FcPattern* ChooseFace(FcConfig* config, FcPattern* pattern)
{
    // A face made for text has text's punctuation as well (dashes, curly
    // quotes, the ellipsis); a picture font that puts its pictures on the
    // ASCII code points, as URW's D050000L does, has nothing beyond them.
    // Two sets made apart: FcCharSetCopy shares one set, and adding to the
    // copy would add to ASCII's, so that a face of ASCII alone was refused.
    FcCharSet* ascii = FcCharSetCreate();
    FcCharSet* text = FcCharSetCreate();
    for (FcChar32 c = 0x20; c < 0x7F; ++c) {
        FcCharSetAddChar(ascii, c);
        FcCharSetAddChar(text, c);
    }
    for (FcChar32 c : {0x2013u, 0x2019u, 0x201Cu, 0x2026u})
        FcCharSetAddChar(text, c);
    FcResult result;
    FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    FcPattern* best = FirstCovering(sorted, text);
    if (!best)
        best = FirstCovering(sorted, ascii);
    FcPattern* chosen = best ? FcFontRenderPrepare(config, pattern, best) : nullptr;
    if (sorted)
        FcFontSetDestroy(sorted);
    FcCharSetDestroy(text);
    FcCharSetDestroy(ascii);
    return chosen;
}

std::string NoFaceReason(const std::string& family)
{
    FcFontSet* known = FcConfigGetFonts(nullptr, FcSetSystem);
    if (known && known->nfont > 0)
        return "no installed font has the letters, digits and signs of " + family;
    // It prints its own complaint on stderr; the user needs the cause too.
    FcChar8* file = FcConfigFilename(nullptr);
    std::string path = file ? reinterpret_cast<const char*>(file) : "/etc/fonts/fonts.conf";
    FcStrFree(file);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "fontconfig could not be initialised: cannot open " + path + ": " + std::strerror(errno);
    close(fd);
    return "fontconfig finds no installed font through " + path;
}
