#include "forms/Main.h"

void TMainForm::setupTab1()
{
}
