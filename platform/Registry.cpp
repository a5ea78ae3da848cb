#include "platform/Registry.h"

#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace platform {

namespace {

// Far more than this program ever writes (one path, escaped at most three
// times its length). QSettings reads a file whole into memory, so a larger
// file is taken for garbled without reading it.
constexpr qint64 kMaxFileSize = 64 * 1024;

// Marks a folder whose bytes are no file name text. The system reports a
// folder as an absolute path, so no folder text starts this way.
const QString kEscapedFolder = QStringLiteral("file://");

QString invalidType(const QString& name)
{
    return QStringLiteral("Invalid data type for '%1'").arg(name);
}

QString failedToSet(const QString& name)
{
    return QStringLiteral("Failed to set data for '%1'").arg(name);
}

// The text of a settings file holding this value alone, as QSettings writes
// it, so every reader of the format reads it back, older versions of this
// program too. It is rendered in a new file of its own: the old file is not
// read, so neither its size nor its junk reaches the new one.
QByteArray rendered(const QString& path, const QString& name, const QString& value)
{
    QTemporaryFile scratch(path + QStringLiteral(".XXXXXX"));
    if (!scratch.open())
        return {};
    {
        QSettings settings(scratch.fileName(), QSettings::IniFormat);
        settings.setValue(name, value);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return {};
    }
    // QSettings replaced the scratch file by name; read the new one.
    QFile text(scratch.fileName());
    if (!text.open(QIODevice::ReadOnly))
        return {};
    return text.read(kMaxFileSize);
}

} // namespace

Registry::Registry(QString subKey)
    : subKey_(std::move(subKey))
{
}

QString Registry::filePath(const QString& subKey)
{
    const QString key = filePath();
    if (key.isEmpty() || subKey.isEmpty())
        return key;
    return key.chopped(QStringLiteral(".conf").size()) + QLatin1Char('/') + subKey + QStringLiteral(".conf");
}

QString Registry::filePath()
{
#ifndef Q_OS_WIN
    // Qt then falls back to "//.config" at the root of the file system,
    // which belongs to no user.
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME") && qEnvironmentVariableIsEmpty("HOME"))
        return {};
#endif
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Korvex.conf");
}

bool Registry::openKey(bool create)
{
    path_ = filePath(subKey_);
    if (path_.isEmpty()) {
        unplaced_ = QStringLiteral("No folder for settings: neither HOME nor XDG_CONFIG_HOME is set");
        open_ = false;
        return false;
    }
    unplaced_.clear();
    const QFileInfo info(path_);
    open_ = info.isFile() || (create && QDir().mkpath(info.absolutePath()));
    return open_;
}

QString Registry::readString(const QString& name) const
{
    if (!open_ || QFileInfo(path_).size() > kMaxFileSize)
        return {};
    const QSettings settings(path_, QSettings::IniFormat);
    // A file that cannot be read or parsed holds no value we could trust;
    // it counts as a missing value, as an empty key would.
    if (settings.status() != QSettings::NoError)
        return {};
    const QVariant value = settings.value(name);
    if (!value.isValid())
        return {};
    if (value.typeId() != QMetaType::QString)
        throw Error(invalidType(name).toStdString());
    return value.toString();
}

void Registry::writeString(const QString& name, const QString& value)
{
    if (!open_) {
        QString message = failedToSet(name);
        if (!unplaced_.isEmpty())
            message += QLatin1Char('\n') + unplaced_;
        throw Error(message.toStdString());
    }
    const QByteArray text = rendered(path_, name, value);
    QSaveFile file(path_);
    if (text.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw Error(failedToSet(name).toStdString());
}

std::string Registry::readFolder(const QString& name) const
{
    const QString text = readString(name);
    if (text.startsWith(kEscapedFolder))
        return QByteArray::fromPercentEncoding(text.sliced(kEscapedFolder.size()).toUtf8()).toStdString();
    return QFile::encodeName(text).toStdString();
}

void Registry::writeFolder(const QString& name, const std::string& folder)
{
    const QByteArray bytes = QByteArray::fromStdString(folder);
    const QString text = QFile::decodeName(bytes);
    // Decoding replaces bytes that are no text; those go escaped instead.
    if (QFile::encodeName(text) == bytes)
        writeString(name, text);
    else
        writeString(name, kEscapedFolder + QString::fromLatin1(bytes.toPercentEncoding("/")));
}

} // namespace platform
