#pragma once

#include "forms/WorkList.h"

#include <QAbstractListModel>
#include <QListView>

#include <functional>

// The work list as a list model: one row per listed name, its caption as
// the text, editable in place. An edit changes nothing by itself: it is
// handed on as asked for, and the caption changes once the file is renamed.
class FileNames : public QAbstractListModel, private WorkList::View {
public:
    FileNames(WorkList& work, QObject* parent);

    std::function<void(int row, const QString& caption)> onEdit;
    // The row's file now has this name.
    void setCaption(int row, const QString& caption);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void aboutToReset() override { beginResetModel(); }
    void reset() override { endResetModel(); }
    void aboutToMove(int row, int place) override;
    void moved() override { endMoveRows(); }

    WorkList& work_;
};

// Tab 1's view of the work list: the MP3 files of the listed folder, one row
// each, in the user's order of names. A caption the user edits in place
// (F2, or a slow second click) is a rename of its file: once the renamer
// says the file has the new name, the row shows it and moves to where it
// belongs in the order; otherwise the row stays as it was.
class FileList : public QListView {
    Q_OBJECT
public:
    FileList(WorkList& work, QWidget* parent);

    // Renames the file of a row; true once the file has the new name. Without
    // one, no edit changes anything.
    using Renamer = std::function<bool(int row, const QString& caption)>;
    void setRenamer(Renamer renamer) { renamer_ = std::move(renamer); }

    // -1 when nothing is selected.
    int selectedRow() const;
    // Selects a row and makes it current, showing it.
    void selectRow(int row);
    // Whether the user is editing a caption in place.
    bool editingCaption() const { return state() == QAbstractItemView::EditingState; }

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void captionChanged(int row);
    void placeInOrder(int row);
    void renameEdited();

    WorkList& work_;
    FileNames names_;
    // The row whose caption an edit changed; it moves once the edit is over,
    // for the editor is bound to its row until then.
    QPersistentModelIndex edited_;
    Renamer renamer_;
    // An edit waiting for the rename, which comes once the editor is closed:
    // the rename may show a box, and the focus that box takes from an editor
    // still open would end the edit a second time.
    QPersistentModelIndex renamed_;
    QString newCaption_;
};
