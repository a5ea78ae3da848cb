#pragma once

#include <QObject>

class WindowFrame;
class WorkList;

// The listing of the work list's folder in the window: it lists the folder
// into the work list, says how many files it found in the status bar or,
// when the folder cannot be read, why in a box, and tells the pages. Tab 1,
// tab 3, the File menu and the window itself all hear of it the same way,
// whoever asked for it: tab 1's refresh button and its rename, the folder
// dialog, a file or folder opened, the end of a run.
class FolderListing : public QObject {
    Q_OBJECT
public:
    FolderListing(const WindowFrame& frame, WorkList& work, QObject* parent);

    // Lists the MP3 files of the selected folder afresh.
    void list();
    // The same after a run renamed files of the listed folder: the names it
    // did not rename keep their places without being collated again.
    void relist();
    // Once another folder is the selected one, the names listed are dropped
    // and the list is as after a listing that found nothing.
    void dropIfOtherFolder();

signals:
    // Before each of the three: whatever was read of the listed files may
    // no longer be true, and no thread is to read on in a folder being left.
    void aboutToChange();
    // A listing found this many files. A folder that cannot be read is told
    // of in a box instead, and nothing more is said.
    void listed(int files);
    // The names were dropped; nothing is listed.
    void dropped();

private:
    void list(bool renamed);

    const WindowFrame& frame_;
    WorkList& work_;
};
