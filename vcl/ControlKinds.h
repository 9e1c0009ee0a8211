// Every kind of control a layout can create, listed once: the registry makes
// them by class name from this list, and each says what it is to assistive
// technology through its AccessibleRole. A new kind is a line here.
#pragma once

#include "Button.h"
#include "Image.h"
#include "Label.h"
#include "Panel.h"
#include "StatusBar.h"

#define VCL_CONTROL_KINDS(KIND) KIND(TLabel) KIND(TButton) KIND(TPanel) KIND(TImage) KIND(TStatusBar)
