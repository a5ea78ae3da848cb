#include "forms/Startup.h"

#include "forms/About.h"
#include "forms/DirForm.h"
#include "forms/Main.h"

std::unique_ptr<TMainForm> createForms()
{
    auto main = std::make_unique<TMainForm>();
    new TSelectDirectoryForm(main.get());
    new TAboutForm(main.get());
    return main;
}
