#pragma once

#include "browse/ReadAhead.h"
#include "tag/Record.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class FileList;
class FolderListing;
class QGroupBox;
class QLabel;
class QPushButton;
class TagFields;
class WindowFrame;
class WorkList;

namespace browse {
struct WriteResult;
enum class SingleRenameResult;
}
namespace v2 {
struct OtherTags;
}

// Tab 1, "Editovanie Tagu": the list of the folder's MP3 files, and the tag
// of the file chosen in it, shown, edited, written or created; the file
// renamed after its tag, or played by the desktop.
class EditorPage : public QWidget {
    Q_OBJECT
public:
    // The refresh button and the rename of the shown file ask the listing
    // for a listing, which tab 1 hears of as every page does.
    EditorPage(const WindowFrame& frame, WorkList& work, FolderListing& listing, QWidget* parent);

    // Tab 1 as a listener of the listing: before it, what was read ahead
    // goes; after it, or once the names were dropped, no file is shown.
    void listAboutToChange();
    void folderListed();
    void listDropped();
    // Shows "Vyberte MP3 súbor." and forgets the file shown: after a batch
    // run the fields on screen may belong to no file at all.
    void forgetShownFile();
    // Selects the listed file of that name (its bytes) and shows its tag;
    // a name not in the list changes nothing.
    void showFile(const std::string& name);

private:
    void makeList();
    void makeEditor();
    void showSelectedTag();
    // Whether the editor's changes may be left for another file: the user
    // saved them (and the write went through) or let them go. Otherwise the
    // shown file's row is selected again.
    bool leaveChanges();
    bool holdsChanges() const;
    void selectShownFile();
    void playSelectedFile();
    // The in-place edit of a row's caption, made a rename of its file; false
    // when the file keeps its name, which a box then explains.
    bool renameListedFile(int row, const QString& caption);
    void showRenameFailure(const std::string& name, const std::string& newName, browse::SingleRenameResult result,
                           int error) const;
    // The one line above the boxes that says which other tags the file has.
    void showOtherTags(const v2::OtherTags& others, bool besideRecord);
    bool editsShownTag() const;
    // The editor's changes go into a journal of the folder first, so that
    // they can be taken back; where none can be kept, nothing is changed
    // and a box says why.
    void writeTag();
    bool saveShownTag();
    void refuseWithoutJournal(const std::string& reason) const;
    void showWrite(const browse::WriteResult& result);
    void createTag();
    void renameFile();
    // The fields to write, or nothing, said at the field, for a genre the
    // list lacks.
    std::optional<tag::Record> fieldsToWrite();
    void showBox(QGroupBox* shown);

    const WindowFrame& frame_;
    WorkList& work_;
    FolderListing& listing_;
    FileList* files_ = nullptr;

    // One of the three is shown: no file chosen, the editor, or the offer
    // to create a tag.
    QGroupBox* noFileBox_ = nullptr;
    QGroupBox* editorBox_ = nullptr;
    QGroupBox* noTagBox_ = nullptr;

    // The editor box's fields, and its button that writes them, enabled by
    // any edit of theirs.
    TagFields* fields_ = nullptr;
    QPushButton* writeButton_ = nullptr;
    QLabel* otherTags_ = nullptr;

    // The file whose tag (or missing tag) the page shows. The editor writes
    // and renames only this file, and only while the editor box is shown.
    std::string shownPath_;
    // Whether that file ended in a tag when it was read or last written: a
    // write replaces the tag, or appends one.
    bool tagExists_ = true;
    // The fields' texts as the tag was read, created or last written: the
    // editor holds changes while they differ.
    QStringList savedTexts_;
    // The next file of the list, read while the shown one is looked at;
    // forgotten on every write, rename, run and listing.
    browse::ReadAhead readAhead_;
};
