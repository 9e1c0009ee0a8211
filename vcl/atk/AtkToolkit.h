// What ATK asks of the toolkit it runs in: the root object, the toolkit's
// name, listeners to every object's signals of one kind, and listeners to
// every key.
#pragma once

#include <atk/atk.h>

// From now on ATK's root is root (nullptr: none).
void InstallAtkToolkit(AtkObject* root);
// Tells every key listener of key; true when one of them consumed it.
bool ReportKey(AtkKeyEventStruct& key);
