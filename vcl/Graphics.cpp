// Bitmap storage, picture assignment and pixel writes.
#include "Graphics.h"

#include "Exception.h"

#include <algorithm>
#include <cstring>

namespace {

std::uint64_t NewBitmapId()
{
    static std::uint64_t last = 0;
    return ++last; // bitmaps are made on the UI thread only
}

// The first word, then what is filled already copied after itself: at
// memory's speed, where the library's fill, a word at a time, takes four
// times as long (20 µs for a plot's 90,000 here, on a press that makes one).
void FillWords(std::vector<std::uint32_t>& words, std::size_t count, std::uint32_t value)
{
    words.resize(count);
    if (count == 0)
        return;
    words[0] = value;
    for (std::size_t done = 1; done < count;) {
        std::size_t more = std::min(done, count - done);
        std::memcpy(words.data() + done, words.data(), more * sizeof words[0]);
        done += more;
    }
}

} // namespace

TBitmap::TBitmap(int width, int height, TColor fill) : width_(width), height_(height), fill_(fill), id_(NewBitmapId())
{
    if (width < 0 || height < 0)
        throw Exception("a bitmap cannot be " + std::to_string(width) + " x " + std::to_string(height));
    FillWords(pixels_, static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

std::size_t TBitmap::Index(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw Exception("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the "
                        + std::to_string(width_) + " x " + std::to_string(height_) + " bitmap");
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
}

TBitmap::TBitmap(const TBitmap& other)
    : width_(other.width_), height_(other.height_), fill_(other.fill_), pixels_(other.pixels_), id_(NewBitmapId()),
      journalBase_(1) {}

TBitmap& TBitmap::operator=(const TBitmap& other)
{
    if (this != &other) {
        width_ = other.width_;
        height_ = other.height_;
        fill_ = other.fill_;
        pixels_ = other.pixels_;
        id_ = NewBitmapId();
        journalBase_ = 1;
        journal_.clear();
    }
    return *this;
}

void TBitmap::SetPixel(int x, int y, TColor color)
{
    pixels_[Index(x, y)] = color;
    journalBase_ = Version() + 1;
    journal_.clear();
}

std::uint32_t* TBitmap::Surface()
{
    journalBase_ = Version() + 1;
    journal_.clear();
    return pixels_.data();
}

void TBitmap::DropOlderHalf()
{
    std::size_t dropped = JournalLimit / 2;
    journal_.erase(journal_.begin(), journal_.begin() + static_cast<std::ptrdiff_t>(dropped));
    journalBase_ += dropped;
}

const std::vector<TPoint>* TBitmap::ChangesSince(std::uint64_t since, std::size_t& first) const
{
    if (since < journalBase_ || since > Version())
        return nullptr;
    first = static_cast<std::size_t>(since - journalBase_);
    return &journal_;
}

void TPicture::SetBitmap(std::unique_ptr<TBitmap> bitmap)
{
    bitmap_ = std::move(bitmap);
    if (OnChange)
        OnChange();
}

void TPicture::Assign(const TPicture* source)
{
    const TBitmap* from = source ? source->Bitmap() : nullptr;
    SetBitmap(from ? std::make_unique<TBitmap>(*from) : nullptr);
}

