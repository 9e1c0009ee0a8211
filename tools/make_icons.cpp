// Writes the program's icon, drawn at each size asked for:
//   make_icons OUTDIR SIZE...        OUTDIR/skelmira-SIZE.png each (the Linux desktop's)
//   make_icons --ico FILE SIZE...    one Windows icon file holding every size
//   make_icons --wizard FILE         the installer's welcome picture (164 x 314 BMP)
// In the icon file, sizes up to 48 are bitmaps, as every reader takes them,
// and larger ones PNG, as Windows keeps its 256-pixel icons.
#include "Project1Icon.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Appends the picture to out as an 8-bit RGB PNG without alpha. On false, out may already hold
// part of a stream, so callers must not use it; both of them pass a fresh buffer.
bool EncodePng(const TBitmap& picture, Bytes& out)
{
    // The three null arguments keep libpng's own error handling, which jumps back to the setjmp
    // below instead of returning an error code.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is null if either create call failed, and the test stops there, so png_jmpbuf is not
    // applied to a null png.
    bool ok = info && !setjmp(png_jmpbuf(png));
    if (ok) {
        png_set_write_fn(
            png, &out,
            [](png_structp p, png_bytep data, png_size_t size) {
                // libpng hands over the stream in pieces of its own choosing, so each is added at
                // the end. The pointer is the &out given above, which must stay valid until
                // png_write_end is done.
                auto* bytes = static_cast<Bytes*>(png_get_io_ptr(p));
                bytes->insert(bytes->end(), data, data + size);
            },
            nullptr);
        png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width()), static_cast<png_uint_32>(picture.Height()), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(static_cast<std::size_t>(picture.Width()) * 3);
        for (int y = 0; y < picture.Height(); ++y) {
            for (int x = 0; x < picture.Width(); ++x) {
                TColor c = picture.Pixel(x, y);
                // TColor holds red in bits 16 to 23, green in 8 to 15 and blue in the low byte;
                // PNG wants them in that order. 0x112233 becomes 11 22 33.
                row[3 * x] = static_cast<png_byte>(c >> 16);
                row[3 * x + 1] = static_cast<png_byte>(c >> 8);
                row[3 * x + 2] = static_cast<png_byte>(c);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    // Reached on success and failure alike, so the libpng structs are released either way.
    png_destroy_write_struct(&png, &info);
    return ok;
}

// Low byte first, as both ICO and BMP store numbers whatever the host's byte order: 0x0128 is
// written 28 01. Bits above 16 are dropped.
void Put16(Bytes& out, unsigned v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A 32-bit bitmap as an icon holds it: its header with twice the height
// (colour and mask), the rows bottom up, then an all-clear mask.
Bytes EncodeIconBitmap(const TBitmap& picture)
{
    Bytes out;
    int w = picture.Width(), h = picture.Height();
    // The mask has one bit a pixel, with rows padded to 4 bytes: width 16 gives 47 / 32 * 4 = 4
    // bytes, width 48 gives 79 / 32 * 4 = 8.
    int maskRow = (w + 31) / 32 * 4;
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(w));
    Put32(out, static_cast<std::uint32_t>(2 * h));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0); // uncompressed
    Put32(out, static_cast<std::uint32_t>(w * h * 4 + maskRow * h));
    // Resolution and palette counts, left at zero; these 16 bytes complete the 40 announced as the
    // header's size.
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x)
            Put32(out, 0xFF000000u | picture.Pixel(x, y)); // opaque BGRA
    // A clear mask bit means the pixel is drawn, so the whole square shows.
    out.insert(out.end(), static_cast<std::size_t>(maskRow * h), 0);
    return out;
}

bool WriteFile(const std::string& path, const Bytes& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // The file is closed even after a short write, and a failing fclose counts as failure too,
    // since buffered bytes may only reach the disk then.
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// Encodes every image before writing anything, because the directory at the front needs each one's
// length and offset. A failed encoding therefore leaves the file at path untouched.
bool WriteIco(const std::string& path, const std::vector<int>& sizes)
{
    std::vector<Bytes> images;
    for (int size : sizes) {
        TBitmap picture = SkelmiraIcon(size);
        Bytes image;
        // Both branches yield true on failure. A bitmap has at least its header, so in practice
        // only the PNG branch can fail.
        if (size > 48 ? !EncodePng(picture, image) : (image = EncodeIconBitmap(picture)).empty())
            return false;
        images.push_back(std::move(image));
    }
    Bytes out;
    Put16(out, 0);
    Put16(out, 1); // an icon
    Put16(out, static_cast<unsigned>(sizes.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per size: with three sizes,
    // at 6 + 48 = 54. Each entry then moves offset on by its image's length, so images must be
    // appended in the same order as the entries.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        unsigned char side = sizes[i] >= 256 ? 0 : static_cast<unsigned char>(sizes[i]); // 0 is 256
        out.push_back(side);
        out.push_back(side);
        out.push_back(0); // no palette
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, static_cast<std::uint32_t>(images[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const Bytes& image : images)
        out.insert(out.end(), image.begin(), image.end());
    return WriteFile(path, out);
}

// The installer's welcome and finish pages' picture: the program's icon at
// 128 pixels on the classic face, as a 24-bit bottom-up BMP, the size NSIS
// asks for (164 x 314).
bool WriteWizardPicture(const std::string& path)
{
    const int width = 164, height = 314, side = 128, left = (width - side) / 2, top = 48;
    TBitmap icon = SkelmiraIcon(side);
    // BMP rows are padded to a multiple of 4 bytes. 164 * 3 = 492 already is one, so stride is 492
    // and pixels 492 * 314 = 154488; another width could need padding.
    std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
    std::uint32_t pixels = static_cast<std::uint32_t>(stride * height);
    Bytes out = {'B', 'M'};
    Put32(out, 14 + 40 + pixels);
    Put32(out, 0);
    Put32(out, 14 + 40);
    Put32(out, 40);
    Put32(out, width);
    Put32(out, height); // positive: rows bottom up
    Put16(out, 1);
    Put16(out, 24);
    // The rest of the 40-byte header: compression (none), size of the pixel data, horizontal and
    // vertical pixels per metre, and two palette counts.
    for (std::uint32_t v : {0u, pixels, 2835u, 2835u, 0u, 0u})
        Put32(out, v);
    for (int y = height - 1; y >= 0; --y) {
        std::size_t start = out.size();
        for (int x = 0; x < width; ++x) {
            // With left at 18 and top at 48, the icon covers x 18 to 145 and y 48 to 175, counted
            // from the top although rows are written from the bottom. The test also keeps Pixel's
            // coordinates within 0 to 127.
            bool inIcon = x >= left && x < left + side && y >= top && y < top + side;
            TColor c = inIcon ? icon.Pixel(x - left, y - top) : 0xC0C0C0;
            // BMP stores blue first, the reverse of the order EncodePng writes.
            out.push_back(static_cast<unsigned char>(c & 0xFF));
            out.push_back(static_cast<unsigned char>(c >> 8 & 0xFF));
            out.push_back(static_cast<unsigned char>(c >> 16 & 0xFF));
        }
        out.resize(start + stride, 0);
    }
    return WriteFile(path, out);
}

} // namespace

// Exits with 0 when everything was written, 1 when encoding or writing failed, and 2 for bad
// arguments.
int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--wizard") == 0) {
        if (!WriteWizardPicture(argv[2])) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    bool ico = argc > 1 && std::strcmp(argv[1], "--ico") == 0;
    // Index of the first size: after --ico and FILE, or after OUTDIR alone. At least one size must
    // follow.
    int first = ico ? 3 : 2;
    if (argc <= first) {
        std::fprintf(stderr, "usage: make_icons OUTDIR SIZE...\n       make_icons --ico FILE SIZE...\n");
        return 2;
    }
    std::vector<int> sizes;
    for (int i = first; i < argc; ++i) {
        int size = std::atoi(argv[i]);
        // atoi gives 0 for text that doesn't start with a number, so that is refused here too. An
        // icon file stops at 256, the largest side its one-byte directory fields can express. All
        // sizes are checked before any file is written.
        if (size < 1 || size > (ico ? 256 : 1024)) {
            std::fprintf(stderr, "make_icons: no icon of size %s\n", argv[i]);
            return 2;
        }
        sizes.push_back(size);
    }
    if (ico) {
        if (!WriteIco(argv[2], sizes)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    // Stops at the first failure, leaving the files already written in place. OUTDIR must exist,
    // as fopen creates no directories.
    for (int size : sizes) {
        std::string path = std::string(argv[1]) + "/skelmira-" + std::to_string(size) + ".png";
        Bytes png;
        if (!EncodePng(SkelmiraIcon(size), png) || !WriteFile(path, png)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
