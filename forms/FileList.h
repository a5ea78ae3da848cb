#pragma once

#include "browse/Listing.h"
#include "platform/NameOrder.h"

#include <QAbstractListModel>
#include <QListView>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The names of the listed folder as the list shows them: every name's
// file-system bytes once, back to back in one array, so a name that is not
// valid UTF-8 still names its file, and beside them each name's sort key, so
// a name placed later is collated alone. Both stay in the order the folder
// was read in; the rows are positions into them. A row's caption is made
// from its bytes when the view asks for it; only a caption the user edited
// is kept as text, and names its file from then on.
class FileNames : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces every row: row r shows names[order[r]], whose key is
    // keys[order[r]].
    void reset(browse::PackedNames names, platform::SortKeys keys, std::vector<std::uint32_t> order);
    void clear();

    int count() const { return static_cast<int>(rows_.size()); }
    std::string_view bytes(int row) const { return names_[rows_[static_cast<std::size_t>(row)]]; }
    bool edited(int row) const { return !edits_.empty() && edits_.count(rows_[static_cast<std::size_t>(row)]) > 0; }
    QString caption(int row) const;
    std::string_view key(int row) const;
    // The file name of a row: its bytes, or its edited caption as bytes.
    std::string fileName(int row) const;
    // Moves a row to `place`, the row it has afterwards.
    void move(int row, int place);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Edit {
        QString caption;
        std::string key;
    };

    browse::PackedNames names_;
    platform::SortKeys keys_;
    std::vector<std::uint32_t> rows_;
    // By position in names_.
    std::unordered_map<std::uint32_t, Edit> edits_;
};

// The work list of every tab: the MP3 files of the listed folder, one row
// each, in the user's order of names. A caption the user edits in place
// (F2, or a slow second click) names the file by its new text from then on,
// and its row moves to where that text belongs in the order.
class FileList : public QListView {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent);

    // Empties the list before a folder is read.
    void clearNames();
    // Shows the names, read in any order, in the order of names.
    void showNames(browse::PackedNames names);
    // Shows the names of the folder read again after its files were renamed:
    // the names the list already shows, unedited, keep their order among
    // themselves, so only the new names are collated and merged in.
    void showRenamedNames(browse::PackedNames names);

    int count() const { return names_.count(); }
    // The caption of a row as shown.
    QString caption(int row) const { return names_.caption(row); }
    // The file name of a row as bytes; empty for a row that is not there.
    std::string fileName(int row) const;
    // Every row's file name, in the order shown.
    std::vector<std::string> fileNames() const;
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

    FileNames names_;
    // The row whose caption an edit changed; it moves once the edit is over,
    // for the editor is bound to its row until then.
    QPersistentModelIndex edited_;
};
