// The accessibility bridge for the page: every control mirrored by a real
// DOM element, in the layer's order, over the control it stands for, so
// that a browser's accessibility tree (and the screen reader and magnifier
// on it) has what the canvas cannot give: buttons as <button>, labels as
// text that says its changes (a polite live region), the plot as an image
// with its name, the status bar as a status, the error box as a modal
// alert dialog. The DOM's focus and the layer's are kept as one.
#pragma once

#include "Accessibility.h"

#include <set>

class TAriaBridge : public TAccessibility {
public:
    explicit TAriaBridge(TApplication& application);
    ~TAriaBridge() override;

    void FormShown(TForm& form) override;
    void FormHidden(TForm& form) override;
    void FormDestroyed(TForm& form) override;
    void ControlDestroyed(TControl& control) override;
    void NameChanged(TControl& control, const std::string& oldName) override;
    void DescriptionChanged(TControl& control) override;
    void StateChanged(TControl& control) override;
    void FocusChanged(TForm& form, TControl* old, TControl* focused) override;
    void BoundsChanged(TForm& form) override;

    // From the page: an assistive technology pressed or focused control's
    // element. Through the loop, as a click or a Tab would; nothing where
    // the control is gone.
    void Press(TControl* control);
    void Focus(TControl* control);

    // The program's one bridge, for the page's calls; nullptr where none runs.
    static TAriaBridge* Running() { return running_; }
    TApplication& Application() const { return application_; }
    // Mirrors the forms shown by now (once the page has its first frame).
    void Start();

private:
    // The form's mirror, made where there is none yet, and each control's
    // element where the control is now.
    void Mirror(TForm& form);
    void MirrorTree(TControl& control, TControl* parent);
    void Place(TControl& control);
    // Each control's element described by its label's.
    void DescribeTree(TControl& control);
    bool Mirrored(TControl* control) const { return mirrored_.count(control) != 0; }

    TApplication& application_;
    std::set<TControl*> mirrored_; // forms too
    static inline TAriaBridge* running_ = nullptr;
};
