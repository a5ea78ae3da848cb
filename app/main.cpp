#include "forms/Main.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TMainForm mainForm;
    mainForm.show();
    app.exec();
    return 0;
}
