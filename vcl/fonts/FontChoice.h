// Which installed face draws the captions: fontconfig's order of preference,
// passing over faces that lack a character text needs. Without aliases to
// steer it, fontconfig may put a symbol font first, and every caption would
// come out in dingbats.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>

// The most preferred face for pattern (substituted already) that has every
// printable ASCII character and the punctuation of text, or failing that
// ASCII alone, prepared for opening and owned by the caller; nullptr when no
// face has them all. config nullptr: the current one.
FcPattern* ChooseFace(FcConfig* config, FcPattern* pattern);

// What a caption in family at pixelSize asks fontconfig for, before the
// substitutions: the family, then Arial, which fontconfig maps to a face of
// Arial's metrics (Liberation Sans) where the first is missing, so captions
// keep the widths the layout was made for. Owned by the caller.
FcPattern* CaptionPattern(const char* family, int pixelSize, bool antialias);

// Why no face was found for family: most often none has its characters, but
// where fontconfig knows no face at all it could not read its configuration
// or its folders (no file descriptor left, say), and that is said instead.
std::string NoFaceReason(const std::string& family);
