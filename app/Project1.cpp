// The program's entry: the application, its main window and the message loop.
#include "Application.h"
#include "Project1Icon.h"
#include "Unit1.h"

int main()
{
    try {
        Application->Initialize();
        Application->SetTitle("Skelmira");
        Application->SetIcon(SkelmiraIcon);
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const Exception& e) {
        // Shown in the error box, or on stderr when there is no display;
        // a program that could not start does not report success.
        Application->ShowException(e);
        return 1;
    }
    return 0;
}
