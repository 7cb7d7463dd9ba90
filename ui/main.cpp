#include <QApplication>

#include "ui/TForm1.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    TForm1 Form1;
    Form1.Show();
    return QApplication::exec();
}
