#include "platform/Registry.h"

#include "platform/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace platform {

namespace {

QString invalidType(const QString& name)
{
    return QStringLiteral("Invalid data type for '%1'").arg(name);
}

QString failedToSet(const QString& name)
{
    return QStringLiteral("Failed to set data for '%1'").arg(name);
}

} // namespace

QString Registry::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Korvex.conf");
}

bool Registry::openKey(bool create)
{
    path_ = filePath();
    const QFileInfo info(path_);
    open_ = info.isFile() || (create && QDir().mkpath(info.absolutePath()));
    return open_;
}

QString Registry::readString(const QString& name) const
{
    if (!open_)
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
    if (!open_)
        throw Error(failedToSet(name).toStdString());
    {
        // QSettings writes through a new file renamed over the old one.
        QSettings settings(path_, QSettings::IniFormat);
        settings.setAtomicSyncRequired(true);
        settings.setValue(name, value);
        settings.sync();
        if (settings.status() == QSettings::AccessError)
            throw Error(failedToSet(name).toStdString());
    }
    // The status still tells of a garbled file read before the write, whether
    // or not the write replaced it: what the file holds now decides.
    const QSettings written(path_, QSettings::IniFormat);
    if (written.status() != QSettings::NoError || written.value(name) != QVariant(value))
        throw Error(failedToSet(name).toStdString());
}

} // namespace platform
