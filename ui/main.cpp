// The program's entry: the application object, the one window, the message loop.

#include "platform/controls/TApplication.h"
#include "ui/TForm1.h"

int main()
{
    TApplication Application;
    Application.Initialize();
    TForm1 Form1;
    return Application.Run(Form1);
}
