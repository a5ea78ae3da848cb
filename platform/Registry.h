#pragma once

#include <QString>

#include <string>

namespace platform {

// The user's key "Software\Korvex": on Linux the file Korvex.conf in
// $XDG_CONFIG_HOME (default ~/.config). Each handler uses one object of its
// own, as it would a registry key.
class Registry {
public:
    Registry() = default;
    // A key below "Software\Korvex", on Linux the file Korvex/<subKey>.conf
    // beside Korvex.conf. Each value is stored in a clean file of its own
    // key (see writeString), so a value of the program's own, kept in a
    // subkey, never takes the place of LastDir.
    explicit Registry(QString subKey);

    // Opens the key; false when it does not exist and create is false, when
    // it cannot be created, or when the user has no folder for settings.
    bool openKey(bool create);

    // The value's text; empty when the value (or the key) is missing, or when
    // the file is garbled or far larger than anything this program writes.
    // Throws platform::Error "Invalid data type for '<name>'" when the value
    // holds something other than a text.
    QString readString(const QString& name) const;

    // Stores the value in a clean file that holds this value alone: nothing
    // of the old file is read or kept. The file is replaced as a whole (a
    // new file renamed over the old), so a failed write never leaves half a
    // file. Throws platform::Error "Failed to set data for '<name>'" when it
    // cannot, with the reason on a line of its own when there is no folder
    // for settings at all.
    void writeString(const QString& name, const QString& value);

    // A folder's file-system bytes as a text value. Bytes that are a valid
    // file name text are stored as that text, as writeString would store it;
    // others as a file URL with the bytes percent-escaped
    // ("file:///home/eva/Hudba%E9"), which an older reader takes for a
    // folder that does not exist.
    std::string readFolder(const QString& name) const;
    void writeFolder(const QString& name, const std::string& folder);

    // Where the key lives now; follows $XDG_CONFIG_HOME. Empty when neither
    // $XDG_CONFIG_HOME nor $HOME is set.
    static QString filePath();
    // The same for a subkey.
    static QString filePath(const QString& subKey);

private:
    QString subKey_;
    QString path_;
    QString unplaced_; // why the key has no place, when it has none
    bool open_ = false;
};

} // namespace platform
