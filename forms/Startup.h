#pragma once

#include <memory>

class MainWindow;

// The program's forms in their required order: the main window, then the
// folder dialog (its folder list writes the main window's folder label and
// restores LastDir, so the main window must exist), then the About box. The
// main window owns the two dialogs; destroying it ends all three. A failure
// inside a creation handler is reported by the default handler and creation
// goes on.
std::unique_ptr<MainWindow> createForms();
