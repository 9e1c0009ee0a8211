// Every class and property name a layout description may use, collected from
// the kinds of control (ControlKinds.h), each of which declares its own
// properties in its own file.
#include "LayoutRegistry.h"

#include "ControlKinds.h"
#include "Form.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

template <class C> TControl* Make(TForm& form) { return new C(&form); }

#define CLASS_ENTRY(C) {#C, Make<C>},
const std::pair<const char*, TControl* (*)(TForm&)> classes[] = {VCL_CONTROL_KINDS(CLASS_ENTRY)};
#undef CLASS_ENTRY

// Every control's, the form's, then each kind's, once each: a kind that
// declares none of its own has its base's.
const std::vector<TLayoutProperties>& PropertyGroups()
{
    static const std::vector<TLayoutProperties> groups = [] {
        std::vector<TLayoutProperties> all{TControl::LayoutProperties(), TForm::LayoutProperties()};
#define GROUP_ENTRY(C) C::LayoutProperties(),
        for (TLayoutProperties group : {VCL_CONTROL_KINDS(GROUP_ENTRY)})
            if (std::none_of(all.begin(), all.end(), [&](TLayoutProperties g) { return g.data() == group.data(); }))
                all.push_back(group);
#undef GROUP_ENTRY
        return all;
    }();
    return groups;
}

} // namespace

TControl* CreateControl(std::string_view className, TForm& form)
{
    for (const auto& [name, make] : classes)
        if (className == name)
            return make(form);
    return nullptr;
}

bool SetProperty(TForm& form, TControl& target, std::string_view name, const TLayoutValue& value)
{
    for (TLayoutProperties group : PropertyGroups())
        for (const TLayoutProperty& p : group)
            if (name == p.Name && p.Set(form, target, value))
                return true;
    return false;
}
