// What a control declares of itself to the layout reader: its properties,
// each a name and a setter from a layout value. A control lists its own in
// its own file (a static LayoutProperties()), and the registry collects them
// as it collects the kinds (ControlKinds.h); a new property is a line where
// its control is.
#pragma once

#include "LayoutReader.h"
#include "Types.h"

#include <initializer_list>
#include <span>
#include <string>
#include <utility>

class TControl;
class TForm;

struct TLayoutProperty {
    const char* Name;
    // Sets the property when target is of the class it belongs to; false otherwise.
    bool (*Set)(TForm& form, TControl& target, const TLayoutValue& value);
};

using TLayoutProperties = std::span<const TLayoutProperty>;

// A value read as a property wants it; each throws Exception saying why it does not fit.
void LayoutExpect(const TLayoutValue& v, TLayoutValue::Kind kind);
int LayoutInteger(const TLayoutValue& v, long long min, long long max);
int LayoutCoordinate(const TLayoutValue& v); // well inside what X and the bitmaps can hold
int LayoutSize(const TLayoutValue& v);
const std::string& LayoutString(const TLayoutValue& v);
bool LayoutBool(const TLayoutValue& v);
TColor LayoutColor(const TLayoutValue& v); // a number, or a colour's name
TNotifyEvent LayoutHandler(TForm& form, const TLayoutValue& v); // the form's handler of that name
[[noreturn]] void LayoutUnknownValue(const TLayoutValue& v, const std::string& known);

// One of names, by its identifier.
template <class E> E LayoutEnum(const TLayoutValue& v, std::initializer_list<std::pair<const char*, E>> names)
{
    LayoutExpect(v, TLayoutValue::Kind::Identifier);
    for (const auto& [name, value] : names)
        if (v.Text == name)
            return value;
    std::string known;
    for (const auto& entry : names)
        known += (known.empty() ? "" : ", ") + std::string(entry.first);
    LayoutUnknownValue(v, known);
}

// The setter of a property of class C: Apply runs only when the target is a C.
template <class C, void (*Apply)(TForm&, C&, const TLayoutValue&)>
bool SetLayoutProperty(TForm& form, TControl& target, const TLayoutValue& v)
{
    auto* c = dynamic_cast<C*>(&target);
    if (c)
        Apply(form, *c, v);
    return c != nullptr;
}

// {name, setter} for a property of class C, whose body sets c (a C&) from v
// (the value), with form (the form being read) at hand. A table of them
// stands at namespace scope: GCC takes no lambda of a function's body as a
// template argument.
#define VCL_LAYOUT_PROPERTY(C, name, body) \
    TLayoutProperty{name, SetLayoutProperty<C, +[](TForm& form, C& c, const TLayoutValue& v) { (void)form; body; }>}
