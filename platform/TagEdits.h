#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

class QComboBox;
class QLineEdit;

// The edits that feed tag fields. A tag field holds Windows-1250 bytes, one
// per character, so an edit with a maximum length of N never holds more than
// N bytes. What the code page cannot store is refused at input, typed or
// pasted; it is never written as something else.
//
//   platform::acceptOnlyTagText(TitleEdit);              // after setMaxLength
//   TitleEdit->setText(platform::fromTagBytes(record.title));
//   std::string title = platform::toTagBytes(TitleEdit->text()).value_or("");
//
// Text set by the program with setText() is not checked; fill edits only
// with fromTagBytes() or other text the code page holds.
namespace platform {

// A validator on the edit refuses any change whose result holds a character
// without a Windows-1250 byte; the edit keeps its text as it was.
void acceptOnlyTagText(QLineEdit* edit);

// The same for the edit of an editable combo box (call after setEditable).
// The items are not checked: add only storable ones.
void acceptOnlyTagText(QComboBox* box);

// Makes an editable genre box: the names and "JazzHouse" in the list order
// of the file list, up to 30 typed characters of tag text, nothing selected.
// Typed text is never completed or matched against the items without
// regard to case: what the user types is the genre text the write looks up.
void setUpGenreBox(QComboBox* box);

// Shows a genre text in the box as the program's own doing. The box's item
// becomes the one that reads the same (an item's trailing blank aside), or
// none: an item left over from another file would be what opening the
// list offers, what Enter takes, and what the box itself picks when the
// focus leaves it, which it reports as the user's choice.
void showGenreText(QComboBox* box, const QString& text);

// True when every character of the text has a Windows-1250 byte.
bool isTagText(QStringView text);

// The text's Windows-1250 bytes; nothing when a character has none.
std::optional<std::string> toTagBytes(QStringView text);

// The text of Windows-1250 bytes; every byte has a character.
QString fromTagBytes(std::string_view bytes);

} // namespace platform
