#include "forms/Startup.h"

#include "forms/MainWindow.h"

std::unique_ptr<TMainForm> createForms()
{
    return std::make_unique<TMainForm>();
}
