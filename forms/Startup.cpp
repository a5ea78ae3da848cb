/*
 * Makes the main window and hands its ownership to the caller.
 */
#include "forms/Startup.h"

#include "forms/MainWindow.h"

std::unique_ptr<MainWindow> createForms()
{
    return std::make_unique<MainWindow>();
}
