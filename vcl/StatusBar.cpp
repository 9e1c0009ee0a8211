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
    painter.DrawFace(TFacePart::StatusBar, ClientRect());
    if (simplePanel_) {
        TRect panel{0, 2, Width(), Height()};
        painter.DrawFace(TFacePart::StatusPanel, panel);
        int y = panel.Top + (panel.Height() - painter.Metrics().LineHeight(Font())) / 2;
        painter.Text(panel.Left + 3, y, simpleText_, Font());
    }
    if (sizeGrip_)
        painter.DrawFace(TFacePart::SizeGrip, ClientRect());
}

namespace {

constexpr TLayoutProperty properties[] = {
    VCL_LAYOUT_PROPERTY(TStatusBar, "SimplePanel", c.SetSimplePanel(LayoutBool(v))),
    VCL_LAYOUT_PROPERTY(TStatusBar, "SimpleText", c.SetSimpleText(LayoutString(v))),
    VCL_LAYOUT_PROPERTY(TStatusBar, "SizeGrip", c.SetSizeGrip(LayoutBool(v))),
};

} // namespace

TLayoutProperties TStatusBar::LayoutProperties()
{
    return properties;
}
