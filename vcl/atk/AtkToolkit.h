// What ATK asks of the toolkit it runs in: the root object, the toolkit's
// name, and listeners to every object's signals of one kind.
#pragma once

#include <atk/atk.h>

// From now on ATK's root is root (nullptr: none).
void InstallAtkToolkit(AtkObject* root);
