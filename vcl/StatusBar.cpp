// Status bar painting.
#include "StatusBar.h"

TStatusBar::TStatusBar(TComponent* owner) : TControl(owner)
{
    SetAlign(TAlign::Bottom);
}

void TStatusBar::SetSimplePanel(bool v)
{
    ChangeNamed([&] { simplePanel_ = v; });
    Invalidate();
}

void TStatusBar::SetSimpleText(const std::string& text)
{
    ChangeNamed([&] { simpleText_ = text; });
    Invalidate();
}

void TStatusBar::SetSizeGrip(bool v)
{
    sizeGrip_ = v;
    Invalidate();
}

void TStatusBar::Paint(TPainter& painter)
{
    painter.FillRect(ClientRect(), Color());
    if (simplePanel_) {
        TRect panel{0, 2, Width(), Height()};
        DrawEdge(painter, panel, clBtnShadow, clBtnHighlight);
        int y = panel.Top + (panel.Height() - painter.Metrics().LineHeight(Font())) / 2;
        painter.Text(panel.Left + 3, y, simpleText_, Font());
    }
    if (sizeGrip_) {
        // Three pairs of diagonal ridges in the bottom-right corner.
        int r = Width() - 2, b = Height() - 2;
        for (int d = 3; d <= 11; d += 4) {
            painter.Line({r - d, b}, {r, b - d}, clBtnShadow);
            painter.Line({r - d + 1, b}, {r, b - d + 1}, clBtnShadow);
            painter.Line({r - d + 2, b}, {r, b - d + 2}, clBtnHighlight);
        }
    }
}
