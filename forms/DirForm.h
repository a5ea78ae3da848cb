#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace platform {
class DirectoryList;
class DriveList;
} // namespace platform

// The folder dialog. It owns the selected folder: the directory of
// DirectoryListBox, which is the process's working directory at all times.
// Closing with OK (result 1) stores it as LastDir; Esc also closes with
// result 1 but stores nothing; "Zruš" and the close box give result 2.
class TSelectDirectoryForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int OkResult = 1;
    static constexpr int CancelResult = 2;

    explicit TSelectDirectoryForm(QWidget* parent = nullptr);
    ~TSelectDirectoryForm() override;

    QLabel* Label1 = nullptr;
    QFrame* Panel1 = nullptr;
    platform::DirectoryList* DirectoryListBox = nullptr;
    platform::DriveList* DriveComboBox = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* ExitBtn = nullptr;

    void FormCreate();
    void OKBtnClick();
    void FormKeyPress(char16_t& key);

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

extern TSelectDirectoryForm* SelectDirectoryForm;
