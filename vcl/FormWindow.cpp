// A form's window: what it is described as, where it opens, and keeping it
// in step with the form.
#include "Form.h"

#include "Application.h"

#include <algorithm>

TWindowDescription TForm::Description() const
{
    TWindowDescription d;
    d.Caption = Caption();
    d.Bounds = BoundsRect();
    d.Fixed = borderStyle_ != TBorderStyle::Sizeable;
    d.SystemMenu = systemMenu_;
    // The classic dialog: a window of fixed size moves and closes, nothing more.
    d.Actions = d.Fixed ? waMove | (systemMenu_ ? waClose : 0u) : waAll;
    // Any form but the main one is a dialog over it; the error box is modal to it.
    TForm* main = application_.MainForm();
    if (main && main != this) {
        d.Role = application_.ModalForm() == this ? TWindowRole::Modal : TWindowRole::Dialog;
        d.Owner = main->Window();
    }
    d.Color = application_.RequirePlatform().Palette()(Color()); // the system's colour as it is now
    d.Program = &application_.Identity();
    return d;
}

void TForm::Loaded()
{
    TControl::Loaded();
    if (Visible()) // the layout asked for it: shown once it is whole
        VisibleChanged();
}

void TForm::VisibleChanged()
{
    if (Loading())
        return;
    TAccessibility* accessibility = Accessibility();
    if (!Visible()) {
        if (window_)
            window_->Hide();
        if (accessibility)
            accessibility->FormHidden(*this);
        return;
    }
    if (!window_) {
        PlaceOnScreen();
        window_ = application_.RequirePlatform().CreateWindow(Description());
    }
    window_->Show();
    Invalidate();
    if (accessibility)
        accessibility->FormShown(*this);
    if (!ActiveControl())
        SetActiveControl(NextFocusable(nullptr, false));
}

void TForm::PlaceOnScreen()
{
    TPlatform& platform = application_.RequirePlatform();
    TRect screen = platform.ScreenArea();
    TRect work = platform.WorkArea();
    TFrameExtents frame = platform.FrameExtents(Description());
    // What a window manager says is believed only where it can be so: a
    // frame reaching past a quarter of the screen, or a work area that
    // cannot hold the window where the screen can, is taken for unknown,
    // and the window kept on the screen as under no window manager.
    auto sane = [](int edge, int room) { return edge >= 0 && edge <= room / 4; };
    if (!sane(frame.Left, screen.Width()) || !sane(frame.Right, screen.Width()) || !sane(frame.Top, screen.Height()) ||
        !sane(frame.Bottom, screen.Height()))
        frame = {};
    auto holds = [&](const TRect& r) {
        return r.Width() >= Width() + frame.Left + frame.Right && r.Height() >= Height() + frame.Top + frame.Bottom;
    };
    if (!holds(work) && holds(screen))
        work = screen;
    TForm* main = application_.MainForm();
    int left = Left(), top = Top();
    if (position_ != TFormPosition::Designed) {
        TRect over = position_ == TFormPosition::MainFormCenter && main && main != this ? main->BoundsRect() : work;
        left = over.Left + (over.Width() - Width()) / 2;
        top = over.Top + (over.Height() - Height()) / 2;
    }
    // Where the window would not be whole on screen (a layout scaled up on a
    // small screen), it moves just enough, frame and all; its title bar
    // stays in view.
    left = std::max(std::min(left, work.Right - frame.Right - Width()), work.Left + frame.Left);
    top = std::max(std::min(top, work.Bottom - frame.Bottom - Height()), work.Top + frame.Top);
    SetBounds(left, top, Width(), Height());
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    if (left == Left() && top == Top() && width == Width() && height == Height())
        return;
    TControl::SetBounds(left, top, width, height);
    if (window_ && !configuring_)
        window_->Update(Description());
}

void TForm::CaptionChanged()
{
    if (window_)
        window_->Update(Description());
}
