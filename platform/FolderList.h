#pragma once

#include <QComboBox>
#include <QListWidget>

#include <map>
#include <string>

class QFontMetrics;
class QLabel;

namespace platform {

// The folder shortened to fit a width: the folders after the root give way
// to "..." from the front, the last folder's name going last
// ("/.../music/album"). A last name too long even alone is cut at its end.
QString shortenFolder(const QString& folder, const QFontMetrics& metrics, int width);

// Makes a folder the working directory and answers it as the system
// reports it then. Throws platform::Error when it cannot be entered, and
// the working directory stays.
std::string enterDirectory(const std::string& folder);

// Writes a folder into a label, shortened to the label's width.
void showFolderIn(QLabel* label, const std::string& folder);

class DriveList;

// The folder list of the folder dialog: the root and each folder down to the
// selected one, then the selected folder's subfolders by name. A double
// click or Enter opens a row. The selected folder is the process's working
// directory at all times: every change of it is a chdir, and the text is
// read back from the system.
class DirectoryList : public QListWidget {
    Q_OBJECT
public:
    explicit DirectoryList(QWidget* parent = nullptr);

    // The selected folder as file-system bytes, as the system reports the
    // working directory (the root keeps its "/").
    const std::string& directory() const { return directory_; }

    // Opens a folder. An empty text or the folder already selected changes
    // nothing. A folder that cannot be entered throws platform::Error and
    // leaves the selected folder and the working directory as they were.
    void setDirectory(const std::string& folder);

    // The label that shows the selected folder, shortened to its width;
    // written at once and on every change.
    void setLinkedLabel(QLabel* label);
    void setDriveList(DriveList* drives);

    // Opens the folder of a row, as a double click does.
    void openRow(int row);

signals:
    void directoryChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();
    void updateLabel();

    std::string directory_;
    QLabel* label_ = nullptr;
    DriveList* drives_ = nullptr;
};

// The mounted volumes, each as its root path and volume name in capitals.
// Choosing one moves the linked folder list to the folder last opened on
// that volume in this run, else to the volume's root.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    void setDirectoryList(DirectoryList* list);

    // Marks the volume holding the folder as current and remembers the
    // folder as the last one opened there.
    void followFolder(const std::string& folder);

    // The root path of the volume chosen in the list.
    QString currentRoot() const;

    // Reads the mounted volumes again.
    void refresh();

private:
    void chooseDrive(int index);

    DirectoryList* list_ = nullptr;
    std::map<QString, std::string> lastFolder_;
    bool following_ = false;
};

} // namespace platform
