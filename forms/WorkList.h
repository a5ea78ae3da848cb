#pragma once

#include "browse/Listing.h"
#include "platform/NameOrder.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What the window works on: the selected folder, the folder listed from it
// and the MP3 names listed, in the user's order of names. The folder dialog
// tells it the folder chosen, tab 1's list is a view of it, and the runs,
// the editor and undo take their folder and names from here, never from a
// control.
//
// The names are every name's file-system bytes once, back to back in one
// array, so a name that is not valid UTF-8 still names its file, and beside
// them each name's sort key, so a name placed later is collated alone. Both
// stay in the order the folder was read in; the rows are positions into
// them. A row's caption is made from its bytes when asked for; only a
// caption the user edited is kept as text, and names its file from then on.
class WorkList {
public:
    // The one view of the names, told of each change as a list model tells
    // its views.
    class View {
    public:
        virtual void aboutToReset() = 0;
        virtual void reset() = 0;
        // `row` goes to `place`, the row it has afterwards.
        virtual void aboutToMove(int row, int place) = 0;
        virtual void moved() = 0;

    protected:
        ~View() = default;
    };

    explicit WorkList(std::string selectedFolder = {});
    WorkList(const WorkList&) = delete;
    WorkList& operator=(const WorkList&) = delete;

    // The view hears of every change from then on, and is never called
    // once the work list is gone, so it may end after the work list.
    void setView(View* view) { view_ = view; }

    // The folder chosen in the folder dialog, as file-system bytes (a root
    // keeps its delimiter).
    const std::string& selectedFolder() const { return selected_; }
    void select(std::string folder) { selected_ = std::move(folder); }

    // The folder whose names are listed; empty while none are.
    const std::string& listedFolder() const { return listed_; }

    // The folder that the listed names are names in, and so the only folder
    // a run, a write or a rename may touch: the listed folder, or while
    // nothing is listed the selected one, with no names.
    const std::string& folder() const { return listed_.empty() ? selected_ : listed_; }

    // Lists the MP3 files of the selected folder afresh; false when it
    // cannot be read, and nothing is listed then.
    bool list();
    // The same after files of the listed folder were renamed: the names it
    // still holds, unedited, keep their order among themselves, so only the
    // new names are collated and merged in. Once another folder is the
    // selected one, as list().
    bool relist();
    // Once another folder is the selected one, the names listed are of no
    // use and dangerous: they are dropped, and true returned.
    bool dropIfOtherFolder();

    int count() const { return static_cast<int>(rows_.size()); }
    std::string_view bytes(int row) const { return names_[rows_[static_cast<std::size_t>(row)]]; }
    bool edited(int row) const { return !edits_.empty() && edits_.count(rows_[static_cast<std::size_t>(row)]) > 0; }
    QString caption(int row) const;
    std::string_view key(int row) const;
    // The file name of a row: its bytes, or its edited caption as bytes;
    // empty for a row that is not there.
    std::string fileName(int row) const;
    // Every row's file name, in the order of the rows: what a run works on.
    std::vector<std::string> fileNames() const;
    // The row of a file name's bytes, as fileName() gives them.
    std::optional<int> rowOf(std::string_view fileName) const;

    // The user's text for a row's caption; false when it is the caption the
    // row already has, which is no change.
    bool setCaption(int row, const QString& text);
    // Moves a row whose caption changed to where the caption belongs among
    // the others, which are in order; returns the row it has then.
    int placeInOrder(int row);

private:
    struct Edit {
        QString caption;
        std::string key;
    };

    void clear();
    void reset(browse::PackedNames names, platform::SortKeys keys, std::vector<std::uint32_t> order);
    void showSorted(browse::PackedNames names);
    void mergeRenamed(browse::PackedNames names);
    void move(int row, int place);

    std::string selected_;
    std::string listed_;
    browse::PackedNames names_;
    platform::SortKeys keys_;
    std::vector<std::uint32_t> rows_;
    // By position in names_.
    std::unordered_map<std::uint32_t, Edit> edits_;
    View* view_ = nullptr;
};
