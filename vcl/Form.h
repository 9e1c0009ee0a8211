// Forms: top-level windows whose controls and handlers a layout description
// creates and binds by name.
#pragma once

#include "Control.h"
#include "Exception.h"
#include "Platform.h"
#include "Region.h"

#include <map>
#include <memory>
#include <string_view>

class TApplication;

enum class TBorderStyle { Dialog, Single, Sizeable };
enum class TFormPosition { Designed, ScreenCenter, MainFormCenter };
enum class TModalResult { Waiting, Ok, Cancel };

class TForm : public TControl {
public:
    // owner must be the application, which the form needs for its window.
    explicit TForm(TComponent* owner);
    ~TForm() override;

    TForm* Form() override { return this; }
    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::Frame; }
    // What a layout may set on a form besides what it sets on every control.
    static TLayoutProperties LayoutProperties();
    TApplication& Application() const { return application_; }
    const TTextMetrics* TextMetrics() const;
    // The accessibility bridge, for the form's controls to tell; nullptr when there is none.
    TAccessibility* Accessibility() const;

    // Designed screen position and client size (the control bounds are the client area).
    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    void SetClientWidth(int v) { SetWidth(v); }
    void SetClientHeight(int v) { SetHeight(v); }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle v) { borderStyle_ = v; }
    bool SystemMenu() const { return systemMenu_; }
    void SetSystemMenu(bool v) { systemMenu_ = v; }
    TFormPosition Position() const { return position_; }
    void SetPosition(TFormPosition v) { position_ = v; }
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int v) { pixelsPerInch_ = v; }
    // The controls' design (TControl::KeepDesign), and the resolution it is at.
    void KeepDesign()
    {
        designPixelsPerInch_ = pixelsPerInch_;
        TControl::KeepDesign();
    }
    int TextHeight() const { return textHeight_; }
    void SetTextHeight(int v) { textHeight_ = v; }
    bool OldCreateOrder() const { return oldCreateOrder_; }
    void SetOldCreateOrder(bool v) { oldCreateOrder_ = v; }

    TNotifyEvent OnCreate;
    TModalResult ModalResult = TModalResult::Waiting;

    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Showing() const { return window_ && Visible(); }
    // The window follows the form's bounds; moves of the window come back as Configured.
    void SetBounds(int left, int top, int width, int height) override;
    // Asks the form to close: ends a modal loop, or the program for the main form.
    virtual void Close();
    TNativeWindow* Window() const { return window_.get(); }
    // The window as the form wants it now.
    TWindowDescription Description() const;

    // Runs OnCreate unless the old creation order already ran it.
    void AfterConstruction();

    // Published names, for the layout description.
    using Binder = std::function<void(TComponent*)>;
    TComponent* FindComponent(std::string_view name) const;
    void BindMember(std::string_view name, TComponent* component);
    // A published member that no control was bound to yet; empty when there is none.
    std::string UnboundMember() const;
    const TNotifyEvent* FindHandler(std::string_view name) const;
    // The class name the layout description's root must carry.
    virtual const char* ClassName() const { return "TForm"; }

    // Focus and input.
    TControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TControl* control);
    void SelectNext(bool backwards);
    void HandleEvent(const TEvent& event);
    void ControlDying(TControl* control);
    // A control was disabled or hidden: focus and capture leave what can no longer take input.
    void InputStateChanged();

    // Painting: setters mark damage, the application paints once when idle.
    void Damage(const TRect& r) { damage_.Add(r.Intersect(ClientRect())); }
    // control's look may have changed: damaged at paint time if it still differs.
    void LookPending(TControl* control);
    void PaintIfDamaged();

protected:
    template <class T> void Publish(const char* name, T*& member)
    {
        members_[name].Bind = [&member, name](TComponent* c) {
            member = dynamic_cast<T*>(c);
            if (!member)
                throw Exception(std::string(name) + " is not of the class its member needs");
        };
    }
    template <class F> void Publish(const char* name, void (F::*handler)(TObject*))
    {
        F* self = static_cast<F*>(this);
        handlers_[name] = [self, handler](TObject* sender) { (self->*handler)(sender); };
    }
    // Creates the controls of a layout description and sets every property.
    void LoadLayout(std::string_view text);
    void Paint(TPainter& painter) override;
    void CaptionChanged() override;
    void VisibleChanged() override;
    void Loaded() override;
    virtual void FormKeyDown(TKey) {}

private:
    struct Member {
        Binder Bind;
        bool Bound = false;
    };
    // Every control that can ever take focus, in tab order, whatever its state now.
    std::vector<TControl*> TabOrderList();
    // The first control after from (or the first of all) that can take focus now.
    TControl* NextFocusable(TControl* from, bool backwards);
    TControl* Target(TControl* control) const;
    // Where the window opens, by Position: as designed, over the main form or
    // in the middle of the work area; moved as little as it takes to be whole
    // inside the work area.
    void PlaceOnScreen();

    TApplication& application_;
    std::unique_ptr<TNativeWindow> window_;
    bool configuring_ = false; // taking bounds from the window, not giving them
    TRegion damage_;
    std::vector<TControl*> lookPending_;
    bool created_ = false;
    TBorderStyle borderStyle_ = TBorderStyle::Sizeable;
    bool systemMenu_ = true;
    TFormPosition position_ = TFormPosition::Designed;
    int pixelsPerInch_ = 96;
    int designPixelsPerInch_ = 0; // none kept yet
    int textHeight_ = 13;
    bool oldCreateOrder_ = false;
    TControl* activeControl_ = nullptr;
    TControl* capture_ = nullptr;
    std::map<std::string, Member, std::less<>> members_;
    std::map<std::string, TNotifyEvent, std::less<>> handlers_;
};
