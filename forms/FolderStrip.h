#pragma once

#include <QFrame>

class QLabel;

// The strip at the top of the window: the selected folder, written by the
// folder dialog's list, and the button that opens the dialog.
class FolderStrip : public QFrame {
    Q_OBJECT
public:
    explicit FolderStrip(QWidget* parent);

    // The label the folder dialog keeps showing the selected folder in.
    QLabel* folderLabel() const { return folder_; }

signals:
    void changeClicked();

private:
    QLabel* folder_;
};
