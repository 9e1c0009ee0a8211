// Accessible objects over the layer's controls. Each reads its control when
// asked (children, states, places), so it never holds a stale copy; names are
// set by the bridge as they change, which is what makes ATK announce them.
#include "AtkObjects.h"

#include "AtkBridge.h"

#include "Application.h"
#include "Form.h"

#include <algorithm>

namespace {

struct SkControlAccessible {
    AtkObject parent;
    TAtkBridge* bridge;
    TControl* control; // nullptr once the control is gone
};
struct SkControlAccessibleClass {
    AtkObjectClass parent_class;
};

struct SkApplicationAccessible {
    AtkObject parent;
    TAtkBridge* bridge;
};
struct SkApplicationAccessibleClass {
    AtkObjectClass parent_class;
};

// Buttons, labels and forms only add interfaces to a control's object.
struct SkButtonAccessible {
    SkControlAccessible parent;
};
struct SkButtonAccessibleClass {
    SkControlAccessibleClass parent_class;
};
struct SkLabelAccessible {
    SkControlAccessible parent;
};
struct SkLabelAccessibleClass {
    SkControlAccessibleClass parent_class;
};
struct SkWindowAccessible {
    SkControlAccessible parent;
};
struct SkWindowAccessibleClass {
    SkControlAccessibleClass parent_class;
};

void sk_component_init(AtkComponentIface* iface);
void sk_action_init(AtkActionIface* iface);
void sk_text_init(AtkTextIface* iface);
void sk_window_init(AtkWindowIface*) {}

G_DEFINE_TYPE_WITH_CODE(SkControlAccessible, sk_control_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, sk_component_init))
G_DEFINE_TYPE(SkApplicationAccessible, sk_application_accessible, ATK_TYPE_OBJECT)
G_DEFINE_TYPE_WITH_CODE(SkButtonAccessible, sk_button_accessible, sk_control_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, sk_action_init))
G_DEFINE_TYPE_WITH_CODE(SkLabelAccessible, sk_label_accessible, sk_control_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, sk_text_init))
G_DEFINE_TYPE_WITH_CODE(SkWindowAccessible, sk_window_accessible, sk_control_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_WINDOW, sk_window_init))

SkControlAccessible* Data(gpointer object)
{
    return G_TYPE_CHECK_INSTANCE_CAST(object, sk_control_accessible_get_type(), SkControlAccessible);
}

TControl* ControlOf(gpointer object)
{
    return Data(object)->control;
}

// --- The application -------------------------------------------------------

gint ApplicationChildren(AtkObject* object)
{
    auto* self = G_TYPE_CHECK_INSTANCE_CAST(object, sk_application_accessible_get_type(), SkApplicationAccessible);
    self->bridge->Asked();
    return static_cast<gint>(self->bridge->Toplevels().size());
}

AtkObject* ApplicationChild(AtkObject* object, gint i)
{
    auto* self = G_TYPE_CHECK_INSTANCE_CAST(object, sk_application_accessible_get_type(), SkApplicationAccessible);
    const auto& forms = self->bridge->Toplevels();
    if (i < 0 || i >= static_cast<gint>(forms.size()))
        return nullptr;
    return ATK_OBJECT(g_object_ref(self->bridge->Wrap(*forms[static_cast<std::size_t>(i)])));
}

void sk_application_accessible_class_init(SkApplicationAccessibleClass* klass)
{
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_n_children = ApplicationChildren;
    atk->ref_child = ApplicationChild;
}

void sk_application_accessible_init(SkApplicationAccessible*) {}

// --- Every control ---------------------------------------------------------

gint ControlChildren(AtkObject* object)
{
    TControl* control = ControlOf(object);
    return control ? static_cast<gint>(control->Controls().size()) : 0;
}

AtkObject* ControlChild(AtkObject* object, gint i)
{
    TControl* control = ControlOf(object);
    if (!control || i < 0 || i >= static_cast<gint>(control->Controls().size()))
        return nullptr;
    return ATK_OBJECT(g_object_ref(Data(object)->bridge->Wrap(*control->Controls()[static_cast<std::size_t>(i)])));
}

gint ControlIndexInParent(AtkObject* object)
{
    TControl* control = ControlOf(object);
    if (!control)
        return -1;
    if (TControl* parent = control->Parent()) {
        const auto& siblings = parent->Controls();
        return static_cast<gint>(std::find(siblings.begin(), siblings.end(), control) - siblings.begin());
    }
    const auto& forms = Data(object)->bridge->Toplevels();
    auto it = std::find(forms.begin(), forms.end(), control);
    return it == forms.end() ? -1 : static_cast<gint>(it - forms.begin());
}

AtkObject* ControlParent(AtkObject* object)
{
    TControl* control = ControlOf(object);
    if (!control)
        return nullptr;
    TAtkBridge* bridge = Data(object)->bridge;
    return control->Parent() ? bridge->Wrap(*control->Parent()) : bridge->Root();
}

// Described by the label its clicks change: the label is for it. A
// screen reader may read the one with the other.
AtkRelationSet* ControlRelations(AtkObject* object)
{
    AtkRelationSet* relations = ATK_OBJECT_CLASS(sk_control_accessible_parent_class)->ref_relation_set(object);
    TControl* control = ControlOf(object);
    if (!control)
        return relations;
    TAtkBridge* bridge = Data(object)->bridge;
    if (TControl* label = control->DescribedBy())
        atk_relation_set_add_relation_by_type(relations, ATK_RELATION_DESCRIBED_BY, bridge->Wrap(*label));
    for (TControl* described : control->Describes())
        atk_relation_set_add_relation_by_type(relations, ATK_RELATION_DESCRIPTION_FOR, bridge->Wrap(*described));
    return relations;
}

// Enabled, visible, focusable, and for a form: active and modal.
AtkStateSet* ControlStates(AtkObject* object)
{
    AtkStateSet* states = ATK_OBJECT_CLASS(sk_control_accessible_parent_class)->ref_state_set(object);
    TControl* control = ControlOf(object);
    if (!control) {
        atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
        return states;
    }
    TForm* form = control->Form();
    bool enabled = true, visible = true;
    for (TControl* c = control; c; c = c->Parent()) {
        enabled = enabled && c->Enabled();
        visible = visible && c->Visible();
    }
    if (enabled) {
        atk_state_set_add_state(states, ATK_STATE_ENABLED);
        atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
    }
    if (control->Visible())
        atk_state_set_add_state(states, ATK_STATE_VISIBLE);
    bool showing = visible && form && form->Showing();
    if (showing)
        atk_state_set_add_state(states, ATK_STATE_SHOWING);
    if (control == form) {
        if (showing && form == form->Application().ActiveForm())
            atk_state_set_add_state(states, ATK_STATE_ACTIVE);
        if (form->Application().ModalForm() == form)
            atk_state_set_add_state(states, ATK_STATE_MODAL);
        return states;
    }
    if (control->TabStop())
        atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
    if (showing && form->ActiveControl() == control)
        atk_state_set_add_state(states, ATK_STATE_FOCUSED);
    return states;
}

void sk_control_accessible_class_init(SkControlAccessibleClass* klass)
{
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_n_children = ControlChildren;
    atk->ref_child = ControlChild;
    atk->get_index_in_parent = ControlIndexInParent;
    atk->get_parent = ControlParent;
    atk->ref_relation_set = ControlRelations;
    atk->ref_state_set = ControlStates;
}

void sk_control_accessible_init(SkControlAccessible*) {}

// --- Places on screen ------------------------------------------------------

// control's rectangle in the coordinates ATK asks for.
// Where the window system does not tell a client where its window is
// (Wayland), the window stands at 0,0: on the screen too, as GTK says there,
// since nothing truer is known.
TRect ExtentsOf(TControl& control, AtkCoordType coordinates)
{
    TRect r = control.FormRect();
    TForm* form = control.Form();
    bool placed = form && form->Application().RequirePlatform().KnowsWindowPlaces();
    if (coordinates == ATK_XY_PARENT)
        return control.Parent() || placed ? control.BoundsRect() : r;
    if (coordinates == ATK_XY_SCREEN && placed)
        return r.Offset(form->Left(), form->Top());
    return r; // ATK_XY_WINDOW: in the form's client area
}

void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coordinates)
{
    TControl* control = ControlOf(component);
    TRect r = control ? ExtentsOf(*control, coordinates) : TRect{-1, -1, -1, -1};
    if (x)
        *x = r.Left;
    if (y)
        *y = r.Top;
    if (width)
        *width = control ? r.Width() : -1;
    if (height)
        *height = control ? r.Height() : -1;
}

AtkObject* ChildAtPoint(AtkComponent* component, gint x, gint y, AtkCoordType coordinates)
{
    TControl* control = ControlOf(component);
    if (!control)
        return nullptr;
    TRect here = ExtentsOf(*control, coordinates);
    TControl* hit = control->ControlAt(x - here.Left, y - here.Top);
    if (!control->ClientRect().Contains(x - here.Left, y - here.Top) || hit == control)
        return nullptr;
    while (hit->Parent() != control)
        hit = hit->Parent();
    return ATK_OBJECT(g_object_ref(Data(component)->bridge->Wrap(*hit)));
}

AtkLayer Layer(AtkComponent* component)
{
    TControl* control = ControlOf(component);
    return control && !control->Parent() ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}

// The request comes in the middle of a bus call: it runs from the loop.
gboolean GrabFocus(AtkComponent* component)
{
    TControl* control = ControlOf(component);
    if (!control || !control->CanFocus() || !control->Form())
        return FALSE;
    SkControlAccessible* self = Data(component);
    g_object_ref(self);
    self->bridge->Application().Post([self] {
        if (self->control && self->control->CanFocus())
            self->control->Form()->SetActiveControl(self->control);
        g_object_unref(self);
    });
    return TRUE;
}

void sk_component_init(AtkComponentIface* iface)
{
    iface->get_extents = GetExtents;
    iface->ref_accessible_at_point = ChildAtPoint;
    iface->get_layer = Layer;
    iface->grab_focus = GrabFocus;
}

// --- Buttons: the action "click" -------------------------------------------

// Where a mouse click would reach it: input not blocked by a modal form.
bool Clickable(SkControlAccessible* self)
{
    return self->control && self->bridge->Application().ClickWouldReach(*self->control);
}

// Never runs the handler inside the bus call: it may open a modal box.
gboolean DoAction(AtkAction* action, gint i)
{
    SkControlAccessible* self = Data(action);
    if (i != 0 || !Clickable(self))
        return FALSE;
    g_object_ref(self);
    self->bridge->Application().Post([self] {
        struct Unref {
            gpointer object;
            ~Unref() { g_object_unref(object); }
        } unref{self};
        if (Clickable(self))
            self->control->Click();
    });
    return TRUE;
}

gint ActionCount(AtkAction*)
{
    return 1;
}

const gchar* ActionName(AtkAction*, gint i)
{
    return i == 0 ? "click" : nullptr;
}

const gchar* ActionDescription(AtkAction*, gint i)
{
    return i == 0 ? "Clicks the button" : nullptr;
}

void sk_action_init(AtkActionIface* iface)
{
    iface->do_action = DoAction;
    iface->get_n_actions = ActionCount;
    iface->get_name = ActionName;
    iface->get_localized_name = ActionName;
    iface->get_description = ActionDescription;
}

void sk_button_accessible_class_init(SkButtonAccessibleClass*) {}
void sk_button_accessible_init(SkButtonAccessible*) {}

// --- Labels: their caption as text -----------------------------------------

const std::string& TextOf(gpointer text)
{
    static const std::string none;
    TControl* control = ControlOf(text);
    return control ? control->Caption() : none;
}

// Characters start..end (end -1: to the end), as ATK counts them.
gchar* GetText(AtkText* text, gint start, gint end)
{
    const std::string& caption = TextOf(text);
    glong length = g_utf8_strlen(caption.c_str(), static_cast<gssize>(caption.size()));
    if (end < 0 || end > length)
        end = static_cast<gint>(length);
    start = std::clamp(start, 0, end);
    const gchar* from = g_utf8_offset_to_pointer(caption.c_str(), start);
    const gchar* to = g_utf8_offset_to_pointer(caption.c_str(), end);
    return g_strndup(from, static_cast<gsize>(to - from));
}

gint CharacterCount(AtkText* text)
{
    const std::string& caption = TextOf(text);
    return static_cast<gint>(g_utf8_strlen(caption.c_str(), static_cast<gssize>(caption.size())));
}

gunichar CharacterAt(AtkText* text, gint offset)
{
    const std::string& caption = TextOf(text);
    if (offset < 0 || offset >= CharacterCount(text))
        return 0;
    return g_utf8_get_char(g_utf8_offset_to_pointer(caption.c_str(), offset));
}

gint CaretOffset(AtkText*)
{
    return -1; // a label has no caret
}

void sk_text_init(AtkTextIface* iface)
{
    iface->get_text = GetText;
    iface->get_character_count = CharacterCount;
    iface->get_character_at_offset = CharacterAt;
    iface->get_caret_offset = CaretOffset;
}

// A label's text is a polite live region: a screen reader that follows
// them says the count after a press, wherever the focus is.
AtkAttributeSet* LabelAttributes(AtkObject* object)
{
    auto inherited = ATK_OBJECT_CLASS(sk_label_accessible_parent_class)->get_attributes;
    AtkAttributeSet* attributes = inherited ? inherited(object) : nullptr;
    for (const char* name : {"live", "container-live"}) {
        auto* attribute = g_new(AtkAttribute, 1);
        attribute->name = g_strdup(name);
        attribute->value = g_strdup("polite");
        attributes = g_slist_prepend(attributes, attribute);
    }
    return attributes;
}

void sk_label_accessible_class_init(SkLabelAccessibleClass* klass)
{
    ATK_OBJECT_CLASS(klass)->get_attributes = LabelAttributes;
}
void sk_label_accessible_init(SkLabelAccessible*) {}
void sk_window_accessible_class_init(SkWindowAccessibleClass*) {}
void sk_window_accessible_init(SkWindowAccessible*) {}

AtkRole AtkRoleOf(TAccessibleRole role)
{
    switch (role) {
    case TAccessibleRole::Frame: return ATK_ROLE_FRAME;
    case TAccessibleRole::Dialog: return ATK_ROLE_DIALOG;
    case TAccessibleRole::Alert: return ATK_ROLE_ALERT;
    case TAccessibleRole::PushButton: return ATK_ROLE_PUSH_BUTTON;
    case TAccessibleRole::Label: return ATK_ROLE_LABEL;
    case TAccessibleRole::Panel: return ATK_ROLE_PANEL;
    case TAccessibleRole::Image: return ATK_ROLE_IMAGE;
    case TAccessibleRole::StatusBar: return ATK_ROLE_STATUSBAR;
    case TAccessibleRole::Unknown: break;
    }
    return ATK_ROLE_UNKNOWN;
}

GType TypeFor(TAccessibleRole role)
{
    switch (AccessibleOfferOf(role)) {
    case TAccessibleOffer::Window: return sk_window_accessible_get_type();
    case TAccessibleOffer::Action: return sk_button_accessible_get_type();
    case TAccessibleOffer::Text: return sk_label_accessible_get_type();
    case TAccessibleOffer::Nothing: break;
    }
    return sk_control_accessible_get_type();
}

} // namespace

AtkObject* NewApplicationAccessible(TAtkBridge& bridge)
{
    auto* self = static_cast<SkApplicationAccessible*>(g_object_new(sk_application_accessible_get_type(), nullptr));
    self->bridge = &bridge;
    AtkObject* object = ATK_OBJECT(self);
    atk_object_set_role(object, ATK_ROLE_APPLICATION);
    atk_object_set_name(object, bridge.Application().Title().c_str());
    return object;
}

AtkObject* NewControlAccessible(TAtkBridge& bridge, TControl& control)
{
    TAccessibleRole role = control.AccessibleRole();
    auto* self = static_cast<SkControlAccessible*>(g_object_new(TypeFor(role), nullptr));
    self->bridge = &bridge;
    self->control = &control;
    AtkObject* object = ATK_OBJECT(self);
    atk_object_set_role(object, AtkRoleOf(role));
    // Set first, these tell no one: the object is new.
    atk_object_set_name(object, control.AccessibleName().c_str());
    atk_object_set_description(object, control.AccessibleDescription().c_str());
    return object;
}

void ForgetControl(AtkObject* accessible)
{
    Data(accessible)->control = nullptr;
    atk_object_notify_state_change(accessible, ATK_STATE_DEFUNCT, TRUE);
}

void RegisterAccessibleTypes()
{
    for (GType type : {sk_application_accessible_get_type(), sk_control_accessible_get_type(),
                       sk_button_accessible_get_type(), sk_label_accessible_get_type(),
                       sk_window_accessible_get_type()})
        g_type_class_unref(g_type_class_ref(type));
}
