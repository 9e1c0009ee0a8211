// Bitmaps, pictures and the canvas that writes a bitmap's pixels.
#pragma once

#include "Types.h"

#include <memory>
#include <vector>

// Pixels are 0x00RRGGBB words, rows top to bottom: the layout of a 24- or
// 32-bit TrueColor X image, so a backend can show them without converting.
// Writes through a canvas are also noted in a short journal, so that a
// backend keeping a copy of the bitmap on its display can bring it up to date
// by the pixels that changed instead of sending the whole bitmap again.
class TBitmap {
public:
    TBitmap(int width, int height, TColor fill);
    TBitmap(const TBitmap& other); // a new bitmap: its own identity and journal
    TBitmap& operator=(const TBitmap& other);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The colour it was made with: with ChangesSince(0), the whole picture.
    TColor Fill() const { return fill_; }
    TColor Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
    // A write that bypasses the journal: whoever keeps a copy sends it all again.
    void SetPixel(int x, int y, TColor color);
    const std::uint32_t* Data() const { return pixels_.data(); }
    // Every pixel, for a painter to write into; like SetPixel, it bypasses the journal.
    std::uint32_t* Surface();

    // Unique among all bitmaps of the process, for as long as it runs.
    std::uint64_t Id() const { return id_; }
    // Grows with every write.
    std::uint64_t Version() const { return journalBase_ + journal_.size(); }
    // The pixels written since version `since`, oldest first; nullptr when
    // the journal no longer reaches back that far (a copy's reaches back to
    // no version: its pixels never were the fill).
    const std::vector<TPoint>* ChangesSince(std::uint64_t since, std::size_t& first) const;

private:
    friend class TCanvas; // writes after its own clipping, without a second check
    std::size_t Index(int x, int y) const;
    // An unchecked write, noted in the journal; inline, as a press makes a thousand.
    void Write(int x, int y, TColor color)
    {
        pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = color;
        if (journal_.size() == JournalLimit)
            DropOlderHalf();
        journal_.push_back({x, y});
    }
    // The older half of the journal goes: whoever is further behind than the
    // newer half sends the whole bitmap, and whoever keeps up never has to.
    void DropOlderHalf();

    static constexpr std::size_t JournalLimit = 8192;
    int width_;
    int height_;
    TColor fill_;
    std::vector<std::uint32_t> pixels_;
    std::uint64_t id_;
    std::uint64_t journalBase_ = 0;
    std::vector<TPoint> journal_;
};

// Draws one picture at any size asked for: a window icon comes in several.
using TIconSource = std::function<TBitmap(int size)>;

// Holds at most one bitmap; tells its owner when that changes.
class TPicture : public TObject {
public:
    TPicture() = default;
    TBitmap* Bitmap() const { return bitmap_.get(); }
    void SetBitmap(std::unique_ptr<TBitmap> bitmap);
    // Takes a copy of source's bitmap, or none when source holds none.
    void Assign(const TPicture* source);
    std::function<void()> OnChange;

private:
    std::unique_ptr<TBitmap> bitmap_;
};

// Writes pixels of a bitmap and draws nothing: the first write after Rearm
// reports a change, so that a thousand writes cost one report.
class TCanvas : public TObject {
public:
    TCanvas(TBitmap& bitmap, std::function<void()> changed) : bitmap_(bitmap), changed_(std::move(changed)) {}
    // Writes outside the bitmap are clipped away.
    void SetPixel(int x, int y, TColor color)
    {
        if (x < 0 || y < 0 || x >= bitmap_.Width() || y >= bitmap_.Height())
            return;
        bitmap_.Write(x, y, color);
        if (!reported_) {
            reported_ = true;
            changed_();
        }
    }
    TColor Pixel(int x, int y) const { return bitmap_.Pixel(x, y); }
    // The last change was seen to: report the next one.
    void Rearm() { reported_ = false; }

private:
    TBitmap& bitmap_;
    std::function<void()> changed_;
    bool reported_ = false;
};
