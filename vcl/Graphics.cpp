// Bitmap storage, picture assignment and pixel writes.
#include "Graphics.h"

#include "Exception.h"

TBitmap::TBitmap(int width, int height, TColor fill) : width_(width), height_(height)
{
    if (width < 0 || height < 0)
        throw Exception("a bitmap cannot be " + std::to_string(width) + " x " + std::to_string(height));
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

std::size_t TBitmap::Index(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw Exception("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the "
                        + std::to_string(width_) + " x " + std::to_string(height_) + " bitmap");
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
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

void TCanvas::SetPixel(int x, int y, TColor color)
{
    if (x < 0 || y < 0 || x >= bitmap_.Width() || y >= bitmap_.Height())
        return;
    bitmap_.SetPixel(x, y, color);
    changed_();
}
