#pragma once

#include <QListWidget>

#include <string>
#include <vector>

// The work list of every tab: the MP3 files of the listed folder, one row
// each, in the user's order of names. Beside the rows it keeps each name's
// file-system bytes, so a name that is not valid UTF-8 still names its file;
// a caption the user edits in place (F2, or a slow second click) names the
// file by its new text from then on, and its row moves to where that text
// belongs in the order.
class FileList : public QListWidget {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent);

    // Empties the list before a folder is read.
    void clearNames();
    // Shows the names, read in any order, in the order of names.
    void showNames(std::vector<std::string> names);

    // The file name of a row as bytes; empty for a row that is not there.
    std::string fileName(int row) const;
    // Every row's file name, in the order shown.
    std::vector<std::string> fileNames() const;
    // -1 when nothing is selected.
    int selectedRow() const;
    // Whether the user is editing a caption in place.
    bool editingCaption() const { return state() == QAbstractItemView::EditingState; }

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void captionChanged(QListWidgetItem* item);
    void placeInOrder(int row);

    std::vector<std::string> names_;
    // The row whose caption an edit changed; it moves once the edit is over,
    // for the editor is bound to its row until then.
    QPersistentModelIndex edited_;
};
