// The program with its clock stopped at 12:34:56.789, so that X11 tests can
// compare the plot on screen with the generator's sequence.
#include "Application.h"
#include "Project1Icon.h"
#include "Unit1.h"

#include "FixedClock.h"

int main()
{
    SetClockReader([] { return FixedClockMs; });
    try {
        Application->Initialize();
        Application->SetTitle("Skelmira");
        Application->SetIcon(SkelmiraIcon);
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
        return 1;
    }
    return 0;
}
