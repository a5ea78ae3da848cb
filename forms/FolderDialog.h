#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class WorkList;

namespace platform {
class DirectoryList;
} // namespace platform

// The selected folder from start-up until the folder dialog is made, the
// first time it is opened: entered, shown in the folder strip's label,
// shortened to its width, and told to the work list, as the dialog's
// folder list does it once it is there. The folders it went through are
// kept for the dialog's drive list, which remembers the last folder opened
// on each volume in this run.
class SelectedFolder {
public:
    // Shows the working directory, the start-up folder.
    SelectedFolder(QLabel* folderLabel, WorkList& work);

    // Goes to LastDir, as the program does at start-up. A failure is
    // reported and the start-up folder stays.
    void restoreLastFolder();

    // Goes to a folder; an empty text or the selected folder changes
    // nothing. Throws platform::Error when it cannot be entered, and the
    // selected folder stays.
    void enter(const std::string& folder);

    QLabel* label() const { return label_; }
    WorkList& work() const { return work_; }
    // Every folder selected so far, the start-up folder first.
    const std::vector<std::string>& entered() const { return entered_; }

private:
    void show(const std::string& folder);

    QLabel* label_;
    WorkList& work_;
    std::vector<std::string> entered_;
};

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

    // Made when first opened, on the folder selected until then (the working
    // directory), which it takes over from `before`: from then on its list
    // keeps the folder label and the work list told.
    FolderDialog(const SelectedFolder& before, QWidget* parent);

    // Goes back to a folder; throws platform::Error when it cannot be
    // entered, and the selected folder stays.
    void setSelectedFolder(const std::string& folder);

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void storeLastFolder();

    WorkList& work_;
    platform::DirectoryList* folders_ = nullptr;
};
