// For builds with no accessibility bridge: the in-memory backend, and Windows
// until it has one of its own.
#include "Accessibility.h"

std::unique_ptr<TAccessibility> CreateAccessibility(TApplication&)
{
    return nullptr;
}
