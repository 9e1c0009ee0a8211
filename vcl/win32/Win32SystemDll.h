// DLLs from the system folder alone, and their functions by name: a DLL the
// system does not always map (not a KnownDLL), named without its folder,
// would be searched for beside the program first, where anyone may have
// left one.
#pragma once

#include <windows.h>

inline HMODULE LoadSystemDll(const wchar_t* name)
{
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// function from module (nullptr: none); false where either is missing.
template <class Function> bool LoadFunction(HMODULE module, const char* name, Function& function)
{
    function = module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
    return function != nullptr;
}
