// Button states, input and its classic raised or pressed face.
#include "Button.h"

#include <vector>

TButton::TButton(TComponent* owner) : TControl(owner)
{
    SetTabStop(true);
}

void TButton::SetDown(bool down)
{
    if (down != down_) {
        down_ = down;
        InvalidateLook(); // pressed and released before a paint shows nothing new
    }
}

void TButton::MouseDown(int, int)
{
    SetDown(true);
}

void TButton::MouseMove(int x, int y)
{
    SetDown(ClientRect().Contains(x, y));
}

void TButton::MouseUp(int x, int y)
{
    SetDown(false);
    // Nothing of this button is touched after Click: its handler may do anything.
    if (ClientRect().Contains(x, y))
        Click();
}

void TButton::KeyDown(TKey key, bool repeat)
{
    if (key == TKey::Escape) {
        CancelMode();
    } else if (repeat) {
        return;
    } else if (key == TKey::Space) {
        spaceHeld_ = true;
        SetDown(true);
    } else if (key == TKey::Enter) {
        Click();
    }
}

void TButton::KeyUp(TKey key)
{
    if (key != TKey::Space || !spaceHeld_)
        return;
    spaceHeld_ = false;
    SetDown(false);
    Click();
}

void TButton::CancelMode()
{
    spaceHeld_ = false;
    SetDown(false);
}

void TButton::Paint(TPainter& painter)
{
    paintedDown_ = down_;
    TRect r = ClientRect();
    painter.FillRect(r, Color());
    if (down_) {
        painter.FrameRect(r, clBtnDarkShadow);
        painter.FrameRect(r.Inflated(-1), clBtnShadow);
    } else {
        DrawEdge(painter, r, clBtnHighlight, clBtnDarkShadow);
        DrawEdge(painter, r.Inflated(-1), clBtnLight, clBtnShadow);
    }
    const TTextMetrics& metrics = painter.Metrics();
    // Inside the focus mark, whatever the face.
    TFont font = FitFont(metrics, Font(), Caption(), Width() - 8);
    int shift = down_ ? 1 : 0;
    int x = (Width() - metrics.TextWidth(font, Caption())) / 2 + shift;
    int y = (Height() - metrics.LineHeight(font)) / 2 + shift;
    if (!Enabled())
        font.Color = clBtnShadow;
    painter.Text(x, y, Caption(), font);
    if (Focused()) {
        // The dotted focus mark, one pixel in every two.
        TRect f = r.Inflated(-3);
        std::vector<TPoint> dots;
        for (int i = f.Left; i < f.Right; i += 2) {
            dots.push_back({i, f.Top});
            dots.push_back({i, f.Bottom - 1});
        }
        for (int j = f.Top; j < f.Bottom; j += 2) {
            dots.push_back({f.Left, j});
            dots.push_back({f.Right - 1, j});
        }
        painter.Points(dots.data(), dots.size(), clBtnText);
    }
}
