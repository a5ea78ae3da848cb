#pragma once

#include <QString>

namespace platform {

// The user's key "Software\Korvex": on Linux the file Korvex.conf in
// $XDG_CONFIG_HOME (default ~/.config). Each handler uses one object of its
// own, as it would a registry key.
class Registry {
public:
    // Opens the key; false when it does not exist and create is false, or
    // when it cannot be created.
    bool openKey(bool create);

    // The value's text; empty when the value (or the key) is missing. Throws
    // platform::Error "Invalid data type for '<name>'" when the value holds
    // something other than a text.
    QString readString(const QString& name) const;

    // Stores the value. The file is replaced as a whole (a new file renamed
    // over the old), so a failed write never leaves half a file. Throws
    // platform::Error "Failed to set data for '<name>'" when it cannot.
    void writeString(const QString& name, const QString& value);

    // Where the key lives now; follows $XDG_CONFIG_HOME.
    static QString filePath();

private:
    QString path_;
    bool open_ = false;
};

} // namespace platform
