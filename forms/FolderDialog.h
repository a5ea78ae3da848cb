#pragma once

#include <QDialog>

#include <string>

class QLabel;
class WorkList;

namespace platform {
class DirectoryList;
} // namespace platform

// The folder dialog, where the user chooses the selected folder: the
// directory of its folder list, which is the process's working directory at
// all times. Every folder the list enters is told to the work list as the
// selected one, as the folder strip shows it. Closing with OK (result 1)
// stores it as LastDir; Esc also closes with result 1 but stores nothing;
// "Zruš" and the close box give result 2.
class FolderDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int OkResult = 1;
    static constexpr int CancelResult = 2;

    // From its creation on, the folder label shows the selected folder,
    // shortened to the label's width. Creation restores LastDir; a failure
    // there is reported and the dialog stays on the start-up folder.
    FolderDialog(QLabel* folderLabel, WorkList& work, QWidget* parent);

    // Goes back to a folder; throws platform::Error when it cannot be
    // entered, and the selected folder stays.
    void setSelectedFolder(const std::string& folder);

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void restoreLastFolder();
    void storeLastFolder();

    WorkList& work_;
    platform::DirectoryList* folders_ = nullptr;
};
