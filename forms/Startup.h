#pragma once

#include <memory>

class MainWindow;

// The program's forms: the main window, which restores LastDir into its
// folder strip once it exists. The folder dialog and the About box are made
// by the main window when first opened, and owned by it; destroying it ends
// all three. A failure inside a creation handler is reported by the default
// handler and creation goes on.
std::unique_ptr<MainWindow> createForms();
