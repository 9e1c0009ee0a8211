// What a launcher hands the program in its environment for this start alone
// (a startup notification's id, an activation token): taken out of it, so
// that a program started from this one does not take it for its own.
#pragma once

#include <cstdlib>
#include <string>

inline std::string TakeFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    std::string taken = value ? value : "";
    unsetenv(name);
    return taken;
}
