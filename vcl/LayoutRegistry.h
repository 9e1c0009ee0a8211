// The names a layout description may use: control classes and properties.
#pragma once

#include "LayoutReader.h"

#include <string_view>

class TControl;
class TForm;

// A new control of the class named, owned by form; nullptr for an unknown class.
TControl* CreateControl(std::string_view className, TForm& form);

// Sets the property on target. False when target has no property of that name;
// throws Exception when the value does not fit it.
bool SetProperty(TForm& form, TControl& target, std::string_view name, const TLayoutValue& value);
