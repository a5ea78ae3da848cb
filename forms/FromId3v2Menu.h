#pragma once

#include <QObject>

class QAction;
class QMenu;
class QTabWidget;
class RunAnimation;
class RunFrame;

// The fill of the ID3v1 tags from the ID3v2 tags in the File menu: the run
// over the listed folder and its preview, shown in the report like the runs
// of the batch pages and taken back by the menu's undo.
class FromId3v2Menu : public QObject {
    Q_OBJECT
public:
    // Puts the two items, and a separator after them, in front of `before`.
    // The run's animation shows over the current page, where the batch
    // pages show theirs.
    FromId3v2Menu(QMenu& menu, QAction* before, RunFrame& runs, QTabWidget& pages);

    // The items can be chosen while the list holds files.
    void folderListed(int files);

private:
    void start(bool preview);

    RunFrame& runs_;
    QTabWidget& pages_;
    RunAnimation* animation_;
    QAction* run_;
    QAction* preview_;
};
