#pragma once

#include "forms/WorkList.h"

#include <QAbstractListModel>
#include <QListView>

// The work list as a list model: one row per listed name, its caption as
// the text, editable in place.
class FileNames : public QAbstractListModel, private WorkList::View {
public:
    FileNames(WorkList& work, QObject* parent);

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
// (F2, or a slow second click) names the file by its new text from then on,
// and its row moves to where that text belongs in the order.
class FileList : public QListView {
    Q_OBJECT
public:
    FileList(WorkList& work, QWidget* parent);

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

    WorkList& work_;
    FileNames names_;
    // The row whose caption an edit changed; it moves once the edit is over,
    // for the editor is bound to its row until then.
    QPersistentModelIndex edited_;
};
