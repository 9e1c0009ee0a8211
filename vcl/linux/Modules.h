// The program's own modules (the window systems' backends, the accessibility
// bridge), in a private folder beside its bin folder: loaded only when used.
#pragma once

#include <string>

// Opens file from the modules' folder; throws Exception when it cannot, or
// when what is there says it is another module.
// Never closed: what a module registers with the libraries it uses stays.
void* OpenModule(const std::string& file);
