#include "forms/Main.h"

void TMainForm::setupBatchTabs()
{
}
