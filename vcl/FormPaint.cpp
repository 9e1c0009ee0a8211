// Painting: damage gathered between paints, painted once when idle.
#include "Form.h"

#include "Application.h"

#include <algorithm>

void TForm::LookPending(TControl* control)
{
    if (std::find(lookPending_.begin(), lookPending_.end(), control) == lookPending_.end())
        lookPending_.push_back(control);
}

void TForm::PaintIfDamaged()
{
    if (!Showing())
        return;
    for (TControl* c : lookPending_)
        if (c->LookChanged())
            c->Invalidate();
    lookPending_.clear();
    if (damage_.Empty())
        return;
    TRegion damage = std::move(damage_);
    damage_.Clear();
    TPainter& painter = window_->BeginPaint();
    painter.SetOrigin({0, 0});
    painter.SetPalette(Application().RequirePlatform().Palette());
    // A rectangle at a time, so that what an opaque control hides there is skipped.
    for (const TRect& r : damage.Rects()) {
        painter.SetClip(r);
        PaintTree(painter, r);
        window_->Present(r);
    }
    window_->EndPaint();
}

void TForm::Paint(TPainter& painter)
{
    painter.FillRect(ClientRect(), Color());
}
