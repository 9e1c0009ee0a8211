// The DOM mirror of the page's forms and controls, and the page's presses
// and focus moves back into the loop.
#include "AriaBridge.h"

#include "Application.h"
#include "Form.h"

#include <emscripten.h>

namespace {

// What each role is in ARIA's words: the element and its role.
struct TAriaRole {
    const char* Element;
    const char* Role; // "": the element's own
};

TAriaRole AriaRoleOf(TAccessibleRole role)
{
    switch (role) {
    case TAccessibleRole::Frame: return {"div", "region"};
    case TAccessibleRole::Dialog: return {"div", "dialog"};
    case TAccessibleRole::Alert: return {"div", "alertdialog"};
    case TAccessibleRole::PushButton: return {"button", ""};
    case TAccessibleRole::Label: return {"span", ""};
    case TAccessibleRole::Panel: return {"div", "group"};
    case TAccessibleRole::Image: return {"div", "img"};
    case TAccessibleRole::StatusBar: return {"div", "status"};
    case TAccessibleRole::Unknown: break;
    }
    return {"div", ""};
}

// An element for control (an address), in parent's (0: the window's frame,
// found by the seam's window), its name as its text or its label.
EM_JS(void, MakeElement, (const void* control, const void* parent, const void* window, const char* element,
                          const char* role, int live, int focusable, int modal), {
    var page = Module.skelmira;
    page.mirror = page.mirror || {};
    if (page.mirror[control])
        return;
    var into = parent ? page.mirror[parent] : page.frames[window];
    if (!into)
        return;
    var e = document.createElement(UTF8ToString(element));
    e.className = 'skelmira-mirror';
    var r = UTF8ToString(role);
    if (r)
        e.setAttribute('role', r);
    if (modal)
        e.setAttribute('aria-modal', 'true');
    // A label's text is told as it changes (the count after a press).
    if (live)
        e.setAttribute('aria-live', 'polite');
    if (focusable) {
        e.tabIndex = -1;
        e.addEventListener('click', function(event) {
            event.preventDefault();
            Module._SkelmiraAriaPress(control);
            page.push([-1, 0, 0, 0, 0, 0, 0]); // the loop wakes for it
        });
        e.addEventListener('focus', function() {
            if (page.focusing != control) {
                Module._SkelmiraAriaFocus(control);
                page.push([-1, 0, 0, 0, 0, 0, 0]);
            }
        });
    }
    into.appendChild(e);
    page.mirror[control] = e;
});

EM_JS(void, RemoveElement, (const void* control), {
    var page = Module.skelmira;
    var e = page.mirror && page.mirror[control];
    if (e) {
        e.remove();
        delete page.mirror[control];
    }
});

// Its name as text where the element shows text, else as its label.
EM_JS(void, NameElement, (const void* control, const char* name, int asText), {
    var e = Module.skelmira.mirror && Module.skelmira.mirror[control];
    if (!e)
        return;
    var text = UTF8ToString(name);
    if (asText) {
        if (e.textContent != text)
            e.textContent = text;
    } else {
        e.setAttribute('aria-label', text);
    }
});

// Described by the label's element (the count a press changes), whose text
// the browser reads as the description; none where label is 0 or unmirrored.
EM_JS(void, DescribeElement, (const void* control, const void* label), {
    var mirror = Module.skelmira.mirror || {};
    var e = mirror[control], by = label && mirror[label];
    if (!e)
        return;
    if (!by) {
        e.removeAttribute('aria-describedby');
        return;
    }
    if (!by.id)
        by.id = 'skelmira-' + label;
    e.setAttribute('aria-describedby', by.id);
});

// Where it stands in its parent's element, in CSS pixels; shown or hidden, usable or not.
EM_JS(void, PlaceElement, (const void* control, double left, double top, double width, double height, int shown,
                           int enabled), {
    var e = Module.skelmira.mirror && Module.skelmira.mirror[control];
    if (!e)
        return;
    e.style.left = left + 'px';
    e.style.top = top + 'px';
    e.style.width = width + 'px';
    e.style.height = height + 'px';
    e.hidden = !shown;
    if (enabled)
        e.removeAttribute('aria-disabled');
    else
        e.setAttribute('aria-disabled', 'true');
});

EM_JS(void, FocusElement, (const void* control), {
    var page = Module.skelmira;
    var e = page.mirror && page.mirror[control];
    if (!e || document.activeElement == e)
        return;
    page.focusing = control;
    e.focus({preventScroll: true});
    page.focusing = 0;
});

// The bridge starts once the first frame is on the page: the mirror costs
// the window nothing of its first showing.
EM_JS(void, StartAfterFrame, (), {
    requestAnimationFrame(function() {
        setTimeout(function() {
            Module._SkelmiraAriaStart();
            Module.skelmira.push([-1, 0, 0, 0, 0, 0, 0]);
        }, 0);
    });
});

bool AsText(const TControl& control)
{
    TAccessibleRole role = control.AccessibleRole();
    return role == TAccessibleRole::PushButton || role == TAccessibleRole::Label || role == TAccessibleRole::StatusBar;
}

} // namespace

std::unique_ptr<TAccessibility> CreateAccessibility(TApplication& application)
{
    return std::make_unique<TAriaBridge>(application);
}

extern "C" {

EMSCRIPTEN_KEEPALIVE void SkelmiraAriaPress(TControl* control)
{
    if (TAriaBridge* bridge = TAriaBridge::Running())
        bridge->Press(control);
}

EMSCRIPTEN_KEEPALIVE void SkelmiraAriaFocus(TControl* control)
{
    if (TAriaBridge* bridge = TAriaBridge::Running())
        bridge->Focus(control);
}

EMSCRIPTEN_KEEPALIVE void SkelmiraAriaStart()
{
    if (TAriaBridge* bridge = TAriaBridge::Running())
        bridge->Application().Post([bridge] {
            if (TAriaBridge::Running() == bridge)
                bridge->Start();
        });
}

} // extern "C"

TAriaBridge::TAriaBridge(TApplication& application) : application_(application)
{
    running_ = this;
    StartAfterFrame();
}

void TAriaBridge::Start()
{
    // The forms shown by now are mirrored; those shown later, as they show.
    for (TComponent* owned : application_.Components())
        if (auto* form = dynamic_cast<TForm*>(owned); form && form->Showing())
            Mirror(*form);
}

TAriaBridge::~TAriaBridge()
{
    for (TControl* control : mirrored_)
        RemoveElement(control);
    running_ = nullptr;
}

void TAriaBridge::Mirror(TForm& form)
{
    MirrorTree(form, nullptr);
    DescribeTree(form); // once every label has its element
    if (TControl* focused = form.ActiveControl())
        FocusElement(focused);
}

void TAriaBridge::MirrorTree(TControl& control, TControl* parent)
{
    if (!Mirrored(&control)) {
        TAriaRole role = AriaRoleOf(control.AccessibleRole());
        TAccessibleOffer offer = AccessibleOfferOf(control.AccessibleRole());
        bool modal = control.AccessibleRole() == TAccessibleRole::Alert;
        MakeElement(&control, parent, control.Form()->Window(), role.Element, role.Role, offer == TAccessibleOffer::Text,
                    offer == TAccessibleOffer::Action, modal);
        mirrored_.insert(&control);
        NameElement(&control, control.AccessibleName().c_str(), AsText(control));
    }
    Place(control);
    for (TControl* child : control.Controls())
        MirrorTree(*child, &control);
}

void TAriaBridge::DescribeTree(TControl& control)
{
    if (control.DescribedBy())
        DescriptionChanged(control);
    for (TControl* child : control.Controls())
        DescribeTree(*child);
}

void TAriaBridge::Place(TControl& control)
{
    // The form's own element fills its frame; a control's stands in its parent's.
    double scale = application_.RequirePlatform().PixelsPerInch() / 96.0;
    bool form = control.Form() == &control;
    double left = form ? 0 : control.Left() / scale, top = form ? 0 : control.Top() / scale;
    PlaceElement(&control, left, top, control.Width() / scale, control.Height() / scale, control.Visible(),
                 control.Enabled());
}

void TAriaBridge::FormShown(TForm& form)
{
    Mirror(form);
}

void TAriaBridge::FormHidden(TForm& form)
{
    if (Mirrored(&form))
        Place(form);
}

void TAriaBridge::FormDestroyed(TForm& form)
{
    ControlDestroyed(form);
}

void TAriaBridge::ControlDestroyed(TControl& control)
{
    if (mirrored_.erase(&control))
        RemoveElement(&control);
}

void TAriaBridge::NameChanged(TControl& control, const std::string&)
{
    if (Mirrored(&control))
        NameElement(&control, control.AccessibleName().c_str(), AsText(control));
}

void TAriaBridge::DescriptionChanged(TControl& control)
{
    if (Mirrored(&control))
        DescribeElement(&control, control.DescribedBy());
}

void TAriaBridge::StateChanged(TControl& control)
{
    if (Mirrored(&control))
        Place(control);
}

void TAriaBridge::FocusChanged(TForm&, TControl*, TControl* focused)
{
    if (focused && Mirrored(focused))
        FocusElement(focused);
}

void TAriaBridge::BoundsChanged(TForm& form)
{
    // Moved, or laid out again at another resolution: every control stands anew.
    if (Mirrored(&form))
        MirrorTree(form, nullptr);
}

void TAriaBridge::Press(TControl* control)
{
    if (!Mirrored(control))
        return;
    // Never inside the page's call: the handler may open the modal error box.
    application_.Post([this, control] {
        if (Mirrored(control) && application_.ClickWouldReach(*control))
            control->Click();
    });
}

void TAriaBridge::Focus(TControl* control)
{
    if (!Mirrored(control))
        return;
    application_.Post([this, control] {
        if (Mirrored(control) && control->CanFocus() && control->Form())
            control->Form()->SetActiveControl(control);
    });
}
