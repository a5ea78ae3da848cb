#pragma once

#include <memory>

class TMainForm;

// Creates the three forms in their required order and sets their globals:
// MainForm, then SelectDirectoryForm (its folder list writes the main
// window's DirectoryLabel and restores LastDir, so the main window must
// exist), then AboutForm. The main window owns the two dialogs; destroying
// it ends all three and clears the globals. A failure inside a creation
// handler is reported by the default handler and creation goes on.
std::unique_ptr<TMainForm> createForms();
