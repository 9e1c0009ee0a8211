// Forms: top-level windows whose controls and handlers a layout description
// creates and binds by name.
#pragma once

#include "Control.h"
#include "Exception.h"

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
    TApplication& Application() const { return application_; }
    const TTextMetrics* TextMetrics() const;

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
    int TextHeight() const { return textHeight_; }
    void SetTextHeight(int v) { textHeight_ = v; }
    bool OldCreateOrder() const { return oldCreateOrder_; }
    void SetOldCreateOrder(bool v) { oldCreateOrder_ = v; }

    TNotifyEvent OnCreate;
    TModalResult ModalResult = TModalResult::Waiting;

    void Show();
    void Hide();
    bool Showing() const { return window_ && showing_; }
    // Asks the form to close: ends a modal loop, or the program for the main form.
    virtual void Close();
    TNativeWindow* Window() const { return window_.get(); }

    // Runs OnCreate unless the old creation order already ran it.
    void AfterConstruction();

    // Published names, for the layout description.
    using Binder = std::function<void(TComponent*)>;
    TComponent* FindComponent(std::string_view name) const;
    void BindMember(std::string_view name, TComponent* component);
    const TNotifyEvent* FindHandler(std::string_view name) const;
    // The class name the layout description's root must carry.
    virtual const char* ClassName() const { return "TForm"; }

    // Focus and input.
    TControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TControl* control);
    void SelectNext(bool backwards);
    void HandleEvent(const TEvent& event);
    void ControlDying(TControl* control);

    // Painting: setters mark damage, the application paints once when idle.
    void Damage() { damaged_ = true; }
    bool Damaged() const { return damaged_; }
    void PaintIfDamaged();

protected:
    template <class T> void Publish(const char* name, T*& member)
    {
        members_[name] = [&member, name](TComponent* c) {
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
    virtual void FormKeyDown(TKey) {}

private:
    std::vector<TControl*> TabOrderList();
    TControl* Target(TControl* control) const;

    TApplication& application_;
    std::unique_ptr<TNativeWindow> window_;
    bool showing_ = false;
    bool damaged_ = true;
    bool created_ = false;
    TBorderStyle borderStyle_ = TBorderStyle::Sizeable;
    bool systemMenu_ = true;
    TFormPosition position_ = TFormPosition::Designed;
    int pixelsPerInch_ = 96;
    int textHeight_ = 13;
    bool oldCreateOrder_ = false;
    TControl* activeControl_ = nullptr;
    TControl* capture_ = nullptr;
    std::map<std::string, Binder, std::less<>> members_;
    std::map<std::string, TNotifyEvent, std::less<>> handlers_;
};
