// Shows a picture, scaled to fill the control; its canvas draws on that picture.
#pragma once

#include "Control.h"
#include "Graphics.h"

#include <memory>

class TImage : public TControl {
public:
    explicit TImage(TComponent* owner);

    TPicture* Picture() { return &picture_; }
    // The canvas of the picture's bitmap. With no picture, first makes a white
    // bitmap of the image's designed size and keeps it as the picture.
    TCanvas* Canvas();
    void SetBounds(int left, int top, int width, int height) override;
    // A picture has no caption: its hint says what it shows.
    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::Image; }
    std::string AccessibleName() const override { return Hint(); }

protected:
    // The scaled layout shows the same bitmap larger: its size stays as designed.
    void Scale(int num, int den) override;
    void Paint(TPainter& painter) override;
    // The bitmap fills the image; without one the parent shows through.
    bool Opaque() const override { return picture_.Bitmap() != nullptr; }

private:
    TPicture picture_;
    std::unique_ptr<TCanvas> canvas_;
    int bitmapWidth_ = 0;
    int bitmapHeight_ = 0;
    bool scaling_ = false;
};
