// The parts of OLE the bridge calls, loaded when a client first asks for an
// object: a program that no screen reader reads never maps oleacc, ole32 or
// oleaut32, which would cost every start.
#pragma once

#include <windows.h>
#include <oleacc.h>

struct TOleAccess {
    decltype(&::LresultFromObject) LresultFromObject = nullptr;
    decltype(&::AccessibleObjectFromWindow) AccessibleObjectFromWindow = nullptr;
    decltype(&::SysAllocString) SysAllocString = nullptr;

    // Loaded once, with this thread in a single-threaded apartment, so that
    // clients' calls arrive through the message loop; nullptr when the
    // system lacks any of it.
    static const TOleAccess* Get();
};
