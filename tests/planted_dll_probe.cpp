// Loads oleacc.dll by its bare name, as the program once did: beside a
// planted one, the planted one is what it gets (the test's own control).
#include <windows.h>

int main()
{
    return LoadLibraryW(L"oleacc.dll") ? 0 : 1;
}
