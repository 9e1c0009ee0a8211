// The GObject types that stand for the application, its forms and its
// controls before ATK, and what the bridge does with them.
#pragma once

#include <atk/atk.h>

class TAtkBridge;
class TControl;

// The application: the root, whose children are the forms on screen.
AtkObject* NewApplicationAccessible(TAtkBridge& bridge);
// control's object, of the type its role needs (buttons can be clicked,
// labels give their text, forms are windows).
AtkObject* NewControlAccessible(TAtkBridge& bridge, TControl& control);
// control is gone: the object answers as defunct from now on.
void ForgetControl(AtkObject* accessible);
// Registers the types, so that the interfaces' signals exist before the
// AT-SPI bridge asks to hear them.
void RegisterAccessibleTypes();
