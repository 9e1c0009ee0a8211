// The interface identities are defined here, in this one file: without it
// MinGW takes IID_IAccessible from an import library, and LresultFromObject
// then does not know the interface.
#include <initguid.h>

#include "OleAccess.h"
#include "Win32SystemDll.h"

namespace {

TOleAccess LoadOleAccess()
{
    TOleAccess ole;
    HMODULE com = LoadSystemDll(L"ole32.dll");
    decltype(&::CoInitializeEx) initialize = nullptr;
    if (!LoadFunction(com, "CoInitializeEx", initialize) || FAILED(initialize(nullptr, COINIT_APARTMENTTHREADED)))
        return {};
    HMODULE automation = LoadSystemDll(L"oleaut32.dll");
    HMODULE accessibility = LoadSystemDll(L"oleacc.dll");
    if (!LoadFunction(automation, "SysAllocString", ole.SysAllocString) ||
        !LoadFunction(accessibility, "LresultFromObject", ole.LresultFromObject) ||
        !LoadFunction(accessibility, "AccessibleObjectFromWindow", ole.AccessibleObjectFromWindow))
        return {};
    return ole;
}

} // namespace

const TOleAccess* TOleAccess::Get()
{
    static const TOleAccess ole = LoadOleAccess(); // the UI thread's, once
    return ole.LresultFromObject ? &ole : nullptr;
}
