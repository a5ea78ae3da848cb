#pragma once

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <optional>

class QComboBox;
class QGroupBox;
class QLineEdit;

namespace browse {
enum class TrackWrite;
}
namespace tag {
struct Record;
}

// Tab 1's six fields of a tag and its track number, each a row of the
// editor box with its label, lime on black; they take only what
// Windows-1250 can store. The only two places that know the tag's fields
// are here: filling them from a tag read, and reading them for a write.
class TagFields : public QObject {
    Q_OBJECT
public:
    // Makes the rows in the box, which owns them.
    explicit TagFields(QGroupBox& box);

    void show(const tag::Record& record);
    // Empties every field, for a tag about to be created.
    void clear();
    // The tag the fields hold; nothing when one holds a text a tag cannot.
    std::optional<tag::Record> read() const;
    // What the fields show, to be compared with what they showed before.
    QStringList texts() const;
    // A track the user changed since the fields were filled is written; one
    // left alone is the file's, and a write keeps whatever the file holds.
    browse::TrackWrite trackWrite() const;
    // Where a new tag is typed.
    void focusTitle();

    // The genre byte the genre field names: an item of the list as it
    // always wrote, a name of the list typed in another case or spelling
    // (as fill from ID3v2 reads them), none for an empty field; nothing for
    // a name the list lacks, which is never written as none.
    std::optional<std::uint8_t> genreNumber() const;
    // After a write: the genre field shows the list's spelling of the
    // genre written ("Rock" for "rock").
    void showGenreAsListed();
    // Says at the genre field, its text selected, that a genre the list
    // lacks was not written.
    void pointAtGenre();

signals:
    // The user touched a field: any key in it, whatever it does, any change
    // of its text by the user, also one no key of the field brings (a
    // letter composed by a dead key or an input method, a paste or a delete
    // from the field's menu), the choice of a genre and the opening of the
    // genre list. Text set by the program is no edit.
    void edited();

private:
    // A track takes two of the comment's 30 characters: the comment holds
    // 28 while the track field holds a number.
    void limitCommentToTrack();

    QLineEdit* title_ = nullptr;
    QLineEdit* artist_ = nullptr;
    QLineEdit* album_ = nullptr;
    QComboBox* genre_ = nullptr;
    QLineEdit* comment_ = nullptr;
    QLineEdit* year_ = nullptr;
    // The ID3v1.1 track number, 1 to 255, or empty for none.
    QLineEdit* track_ = nullptr;
    // Whether the user changed the track since the fields were filled.
    bool trackEdited_ = false;
};
