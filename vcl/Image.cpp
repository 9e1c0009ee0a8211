// The image's picture, its canvas and its painting.
#include "Image.h"

TImage::TImage(TComponent* owner) : TControl(owner)
{
    picture_.OnChange = [this] {
        canvas_.reset();
        Invalidate();
    };
}

TCanvas* TImage::Canvas()
{
    if (!picture_.Bitmap())
        picture_.SetBitmap(std::make_unique<TBitmap>(bitmapWidth_, bitmapHeight_, clWhite));
    if (!canvas_)
        canvas_ = std::make_unique<TCanvas>(*picture_.Bitmap(), [this] { Invalidate(); });
    return canvas_.get();
}

void TImage::SetBounds(int left, int top, int width, int height)
{
    TControl::SetBounds(left, top, width, height);
    if (!scaling_) {
        bitmapWidth_ = Width();
        bitmapHeight_ = Height();
    }
}

void TImage::Scale(int num, int den)
{
    scaling_ = true;
    TControl::Scale(num, den);
    scaling_ = false;
}

void TImage::Paint(TPainter& painter)
{
    if (canvas_)
        canvas_->Rearm();
    if (const TBitmap* bitmap = picture_.Bitmap())
        painter.Blit(*bitmap, ClientRect());
}
