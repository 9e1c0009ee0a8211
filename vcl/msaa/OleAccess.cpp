// The interface identities are defined here, in this one file: without it
// MinGW takes IID_IAccessible from an import library, and LresultFromObject
// then does not know the interface.
#include <initguid.h>

#include "OleAccess.h"

namespace {

template <class Function> bool Load(HMODULE module, const char* name, Function& function)
{
    function = module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
    return function != nullptr;
}

// From the system folder alone: oleacc is not a DLL the system always maps,
// and one planted beside the program would run once a screen reader asked.
HMODULE LoadSystemDll(const wchar_t* name)
{
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

TOleAccess LoadOleAccess()
{
    TOleAccess ole;
    HMODULE com = LoadSystemDll(L"ole32.dll");
    decltype(&::CoInitializeEx) initialize = nullptr;
    if (!Load(com, "CoInitializeEx", initialize) || FAILED(initialize(nullptr, COINIT_APARTMENTTHREADED)))
        return {};
    HMODULE automation = LoadSystemDll(L"oleaut32.dll");
    HMODULE accessibility = LoadSystemDll(L"oleacc.dll");
    if (!Load(automation, "SysAllocString", ole.SysAllocString) ||
        !Load(accessibility, "LresultFromObject", ole.LresultFromObject) ||
        !Load(accessibility, "AccessibleObjectFromWindow", ole.AccessibleObjectFromWindow))
        return {};
    return ole;
}

} // namespace

const TOleAccess* TOleAccess::Get()
{
    static const TOleAccess ole = LoadOleAccess(); // the UI thread's, once
    return ole.LresultFromObject ? &ole : nullptr;
}
