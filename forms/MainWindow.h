#pragma once

#include <QMainWindow>

#include <memory>
#include <string>

#include "forms/WorkList.h"

class AboutBox;
class EditorPage;
class FolderDialog;
class FolderListing;
class FolderStrip;
class QFrame;
class SelectedFolder;
class QListWidget;
class QTabWidget;
class WindowFrame;

// The main window: the frame around the four pages. It holds the menu, the
// folder strip, the tabs, the logo strip with the batch report in front of
// it, the status bar and the progress bar, and it owns the work list that
// the pages are handed, the folder dialog and the About box.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Makes the window and restores LastDir into its folder strip; a
    // failure there is shown and creation goes on. The folder dialog and
    // the About box are made when first opened.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The two dialogs, made the first time they are asked for.
    FolderDialog& folderDialog();
    AboutBox& aboutBox();

    // Selects the folder, lists it and shows the named file of it on tab 1,
    // as choosing them by hand would, but without storing the folder as
    // LastDir. Throws platform::Error when the folder cannot be entered; the
    // folder selected before stays.
    void openFolder(const std::string& folder, const std::string& fileName);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    FolderStrip* makeFrame(QWidget* client);
    void makeLogoStrip(QWidget* bottom);
    void enterPage(QWidget* page);
    void restFrame();
    void chooseFolder();
    void fixDesignedSize();
    void stretchWithWindow(QWidget* client);
    // Stores the window's size, place and state for the next start.
    void keepSize();

    WorkList work_;
    std::unique_ptr<WindowFrame> frame_;
    FolderListing* listing_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QFrame* logo_ = nullptr;
    QListWidget* report_ = nullptr;
    EditorPage* editor_ = nullptr;
    QWidget* massTag_ = nullptr;
    QWidget* namesFromTags_ = nullptr;
    // The selected folder until the folder dialog is made.
    std::unique_ptr<SelectedFolder> selected_;
    FolderDialog* folderDialog_ = nullptr;
    AboutBox* about_ = nullptr;
};
